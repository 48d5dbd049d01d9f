#pragma once

#include <QString>
#include <stdexcept>

namespace base {

// An exception that carries a French message meant for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The silent abort: ends the current operation without a further message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Opération abandonnée")) {}
};

// A value that cannot be converted (a text that is not a number or a date, a bad format string).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

} // namespace base
