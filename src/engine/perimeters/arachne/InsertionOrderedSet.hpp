// A set that keeps its members densely in insertion order; erasing a member
// moves the last member into the freed place. Walks that take "the first
// member" rely on exactly this order.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Zintra::Arachne {

template<typename T> class InsertionOrderedSet
{
public:
    void reserve(size_t count)
    {
        m_members.reserve(count);
        m_index.reserve(count);
    }
    bool insert(const T &value)
    {
        if (!m_index.emplace(value, m_members.size()).second)
            return false;
        m_members.push_back(value);
        return true;
    }
    bool erase(const T &value)
    {
        const auto found = m_index.find(value);
        if (found == m_index.end())
            return false;
        const size_t hole = found->second;
        m_index.erase(found);
        if (hole + 1 != m_members.size()) {
            m_members[hole]            = m_members.back();
            m_index[m_members[hole]] = hole;
        }
        m_members.pop_back();
        return true;
    }
    bool     contains(const T &value) const { return m_index.count(value) != 0; }
    bool     empty() const { return m_members.empty(); }
    size_t   size() const { return m_members.size(); }
    const T &front() const { return m_members.front(); }
    const std::vector<T> &members() const { return m_members; }

private:
    std::vector<T>                m_members;
    std::unordered_map<T, size_t> m_index;
};

} // namespace Zintra::Arachne
