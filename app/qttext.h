#pragma once
// The walk's texts are UTF-8 std::string; the controls' are QString.
#include <QString>
#include <string>

inline QString toQt(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s) {
    return s.toStdString();
}
