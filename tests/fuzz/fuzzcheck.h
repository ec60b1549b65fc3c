#ifndef FUZZCHECK_H
#define FUZZCHECK_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A failed property ends the run like a crash, so libFuzzer keeps the input
// and prints it; the message says which property and with what values.
#define FUZZ_CHECK(condition, ...)                                                 \
    do {                                                                           \
        if (!(condition)) {                                                        \
            std::fprintf(stderr, "property failed at %s:%d: %s\n", __FILE__,       \
                         __LINE__, #condition);                                    \
            std::fprintf(stderr, "  %s\n", qUtf8Printable(QString(__VA_ARGS__)));  \
            std::abort();                                                          \
        }                                                                          \
    } while (false)

// Reads a fuzz input front to back: fixed-size numbers first, then texts;
// past its end every read gives zero or the empty text.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(size)
    {
    }

    template <typename T>
    T take()
    {
        T value{};
        const size_t length = m_size - m_at < sizeof(T) ? m_size - m_at : sizeof(T);
        std::memcpy(&value, m_data + m_at, length);
        m_at += length;
        return value;
    }

    // A text of at most the length its first byte gives.
    QString takeText()
    {
        const size_t wanted = take<uint8_t>();
        const size_t length = m_size - m_at < wanted ? m_size - m_at : wanted;
        const QString text = QString::fromUtf8(m_data + m_at, int(length));
        m_at += length;
        return text;
    }

    // The same, read as UTF-16 units as they come: halves of surrogate pairs
    // on their own included, as a paste can bring them.
    QString takeUtf16Text()
    {
        const size_t wanted = take<uint8_t>() * sizeof(char16_t);
        const size_t length = m_size - m_at < wanted ? m_size - m_at : wanted;
        const QString text = utf16(m_data + m_at, length);
        m_at += length;
        return text;
    }

    QString restUtf16Text()
    {
        const QByteArray bytes = rest();
        return utf16(bytes.constData(), size_t(bytes.size()));
    }

    QByteArray rest()
    {
        const QByteArray bytes(m_data + m_at, int(m_size - m_at));
        m_at = m_size;
        return bytes;
    }

    QString restText() { return QString::fromUtf8(rest()); }

private:
    static QString utf16(const char *data, size_t length)
    {
        QString text(int(length / sizeof(char16_t)), Qt::Uninitialized);
        std::memcpy(text.data(), data, size_t(text.size()) * sizeof(char16_t));
        return text;
    }

    const char *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Texts in failure messages: printable, with the code of every other character.
inline QString visible(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.isPrint() ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

#endif
