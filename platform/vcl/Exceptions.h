// platform/vcl/Exceptions.h
#pragma once
#include <QString>
#include <exception>

namespace vcl {

/// Base of every error the program raises on purpose. The text is what the user sees in the
/// message box that the guard around each window-system boundary shows; `what()` gives it as UTF-8
/// for logs and tests.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    void setMessage(const QString &message)
    {
        m_message = message;
        m_utf8 = message.toUtf8();
    }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

/// Declares an exception class that takes its base's constructors. `Base` may be qualified
/// (vcl::EDatabaseError).
#define VCL_EXCEPTION(Name, Base)                                                                 \
    class Name : public Base                                                                      \
    {                                                                                             \
        using BaseClass = Base;                                                                   \
                                                                                                  \
    public:                                                                                       \
        using BaseClass::BaseClass;                                                               \
    };

/// A deliberate, silent stop: the guard shows nothing for it.
VCL_EXCEPTION(EAbort, Exception)
VCL_EXCEPTION(EConvertError, Exception)
VCL_EXCEPTION(EStreamError, Exception)
/// Creating or opening a file failed.
VCL_EXCEPTION(EFCreateError, EStreamError)
VCL_EXCEPTION(EFOpenError, EStreamError)
/// A component stream is malformed or names something this program does not know.
VCL_EXCEPTION(EFilerError, EStreamError)
VCL_EXCEPTION(EReadError, EFilerError)
VCL_EXCEPTION(EWriteError, EFilerError)
VCL_EXCEPTION(EClassNotFound, EFilerError)
/// Text form of a component stream that does not parse.
VCL_EXCEPTION(EParserError, EStreamError)
VCL_EXCEPTION(EComponentError, Exception)
VCL_EXCEPTION(EInvalidOperation, Exception)
VCL_EXCEPTION(EPropertyError, Exception)
VCL_EXCEPTION(EListError, Exception)
VCL_EXCEPTION(EIniFileException, Exception)

} // namespace vcl
