// Keeps a recursive walk over the graph finite and shallow: every element is
// entered at most once per walk, and the walk goes no deeper than a fixed
// bound, so rings of equal radius and very fine outlines neither loop nor
// exhaust the stack.
#pragma once

#include <cstddef>
#include <unordered_set>

namespace Zintra::Arachne {

class WalkGuard
{
public:
    static constexpr size_t max_depth = 4096;

    // False when the element was entered before in this walk or the walk is too deep.
    bool enter(const void *element)
    {
        if (m_depth >= max_depth || !m_entered.insert(element).second)
            return false;
        ++m_depth;
        return true;
    }
    void leave() { --m_depth; }
    bool entered(const void *element) const { return m_entered.count(element) != 0; }

private:
    std::unordered_set<const void *> m_entered;
    size_t                           m_depth = 0;
};

// Enters on construction, leaves on destruction when entering succeeded.
class WalkStep
{
public:
    WalkStep(WalkGuard &guard, const void *element) : m_guard(guard), m_entered(guard.enter(element)) {}
    ~WalkStep()
    {
        if (m_entered)
            m_guard.leave();
    }
    WalkStep(const WalkStep &)            = delete;
    WalkStep &operator=(const WalkStep &) = delete;
    explicit operator bool() const { return m_entered; }

private:
    WalkGuard &m_guard;
    bool       m_entered;
};

} // namespace Zintra::Arachne
