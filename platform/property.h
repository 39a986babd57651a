#pragma once
// A control property that reads and writes through its owner's getter and setter, so that
// handlers can say `Line5.X1 = 470;` and the owner still repaints what the write changed.

namespace platform {

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class Property {
public:
    explicit Property(Owner* owner) : m_owner(owner) {}
    Property(const Property&) = delete;

    Property& operator=(T value) {
        (m_owner->*Set)(value);
        return *this;
    }
    Property& operator=(const Property& other) { return *this = T(other); }
    operator T() const { return (m_owner->*Get)(); }
    T operator()() const { return (m_owner->*Get)(); }

private:
    Owner* m_owner;
};

} // namespace platform
