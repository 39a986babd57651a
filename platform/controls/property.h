#pragma once
// A control property that reads and writes through its owner's getter and setter, so that
// handlers can say `Line5.X1 = 470;` and the owner still repaints what the write changed.
#include "writetrace.h"

namespace platform {

// A property only the user changes: it has no setter, so writing it does not compile.
template <class Owner, class T, T (Owner::*Get)() const> class ReadOnlyProperty {
public:
    explicit ReadOnlyProperty(Owner* owner) : m_owner(owner) {}
    ReadOnlyProperty(const ReadOnlyProperty&) = delete;
    ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

    operator T() const { return (m_owner->*Get)(); }
    T operator()() const { return (m_owner->*Get)(); }

protected:
    Owner* owner() const { return m_owner; }

private:
    Owner* m_owner;
};

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class Property : public ReadOnlyProperty<Owner, T, Get> {
public:
    using ReadOnlyProperty<Owner, T, Get>::ReadOnlyProperty;

    Property& operator=(T value) {
        if (writeRecorder)
            recordWrite(this->owner(), static_cast<const char*>(PW_SIGNATURE), value);
        (this->owner()->*Set)(value);
        return *this;
    }
    Property& operator=(const Property& other) { return *this = T(other); }
};

} // namespace platform
