#pragma once
// Where every property write is reported, in order, before the value is stored: to a test that asks
// for it (seams.h sets the recorder), and in the program to the journal that keeps a run's frames for
// stepping a held run, which hands each write on to a recorder set before it. Unset, a write costs
// one test of a pointer.
#include <QString>
#include <type_traits>

// The signature of the function it is used in, with its template's arguments.
#if defined(_MSC_VER) && !defined(__clang__)
#define PW_SIGNATURE __FUNCSIG__
#else
#define PW_SIGNATURE __PRETTY_FUNCTION__
#endif

namespace platform {

// A value written, put into words only when the recorder asks for them (a test's trace, which
// formats a float with nine digits); the journal of a run's frames needs only what was written to.
struct WriteValue {
    enum Kind : unsigned char { Text, Number, Integer } kind;
    const QString* string = nullptr;
    double number = 0;
    QString text() const {
        if (kind == Text)
            return *string;
        return kind == Number ? QString::number(number, 'g', 9) : QString::number(int(number));
    }
};

// The object written (its most derived address), the property's setter as the compiler names it in
// the write's signature, and the value written.
using WriteRecorder = void (*)(const void* owner, const char* signature, const WriteValue& value);
extern WriteRecorder writeRecorder;

template <class Owner, class T> void recordWrite(const Owner* owner, const char* signature, const T& value) {
    const void* object = owner;
    if constexpr (std::is_polymorphic_v<Owner>)
        object = dynamic_cast<const void*>(owner);
    if constexpr (std::is_same_v<T, QString>)
        writeRecorder(object, signature, {WriteValue::Text, &value});
    else if constexpr (std::is_floating_point_v<T>)
        writeRecorder(object, signature, {WriteValue::Number, nullptr, double(value)});
    else
        writeRecorder(object, signature, {WriteValue::Integer, nullptr, double(int(value))});
}

} // namespace platform
