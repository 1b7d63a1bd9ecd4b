// Identity and change stamps of scene elements. Every element that the undo
// stack, the print and the plates must find again after copies carries a
// unique 64-bit id; elements whose contents are compared carry a stamp that
// moves forward on every change. The counters are atomic because background
// jobs create and copy scene elements on their own threads.
#pragma once

#include <cstdint>

namespace Zintra {

using ObjectID = uint64_t;

// The next value of the id counter; the first id handed out is 1.
ObjectID next_object_id();
// The next value of the element timestamp counter (first call gives 2).
uint64_t next_element_timestamp();
// The next value of the configuration timestamp counter (first call gives 2).
uint64_t next_config_timestamp();

class ObjectBase
{
public:
    ObjectBase() : m_id(next_object_id()) {}
    explicit ObjectBase(ObjectID id) : m_id(id) {}
    ObjectBase(const ObjectBase &)            = default;
    ObjectBase &operator=(const ObjectBase &) = default;
    virtual ~ObjectBase()                     = default;

    ObjectID id() const { return m_id; }
    virtual uint64_t timestamp() const { return 0; }
    virtual void     assign_fresh_id() { m_id = next_object_id(); }

protected:
    void copy_id(const ObjectBase &other) { m_id = other.m_id; }
    void set_id(ObjectID id) { m_id = id; }

private:
    ObjectID m_id;
};

class ObjectWithTimestamp : public ObjectBase
{
public:
    ObjectWithTimestamp() = default;
    explicit ObjectWithTimestamp(ObjectID id) : ObjectBase(id) {}

    uint64_t timestamp() const override { return m_timestamp; }
    void     touch() { m_timestamp = next_element_timestamp(); }

protected:
    void copy_timestamp(const ObjectWithTimestamp &other) { m_timestamp = other.m_timestamp; }

private:
    uint64_t m_timestamp = 1;
};

} // namespace Zintra
