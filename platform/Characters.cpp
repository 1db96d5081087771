/*
 * Counts, cuts and checks text by Unicode characters rather than UTF-16 units. It also decodes
 * UTF-8 while keeping a leading U+FEFF, and cleans text for XML, office documents and tool tips.
 * UnitsAt is the shared step: it gives 2 where a full surrogate pair starts and 1 otherwise. Every
 * loop therefore moves one whole character at a time, and a lone surrogate counts as one
 * character.
 */
#include "platform/Characters.h"

#include <QChar>
#include <QStringDecoder>

#include <cstring>

namespace {

// UTF-16 units of the character that starts at `at`.
qsizetype UnitsAt(QStringView text, qsizetype at)
{
    // A high surrogate at the end, or one followed by anything but a low surrogate, gives 1.
    return QChar::isHighSurrogate(text[at].unicode()) && at + 1 < text.size() &&
                   QChar::isLowSurrogate(text[at + 1].unicode())
               ? 2
               : 1;
}

} // namespace

qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    // For example, "a😀" is three units: one step of 1 at 0, then one of 2 at 1, so the count is 2.
    for (qsizetype at = 0; at < text.size(); at += UnitsAt(text, at))
        ++count;
    return count;
}

QString LeftCharacters(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    // A text of no more units than count cannot have more characters than count, so it is returned
    // without a walk.
    if (text.size() <= count)
        return text;
    qsizetype at = 0;
    // The walk ends on a character boundary; "😀b" with count 1 stops at 2 and keeps the whole
    // pair.
    for (qsizetype taken = 0; at < text.size() && taken < count; ++taken)
        at += UnitsAt(text, at);
    return text.left(at);
}

qsizetype BrokenCharacterAt(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const char16_t unit = text[at].unicode();
        const qsizetype units = UnitsAt(text, at);
        // A surrogate that UnitsAt takes alone is half a pair: a lone low surrogate, or a high one
        // without its low.
        if (units == 1 && QChar::isSurrogate(unit))
            return at;
        at += units;
    }
    return -1;
}

QString TextFromUtf8(const char* data, qsizetype size)
{
    // Without a leading EF BB BF the plain decoder gives the same text. With it, ConvertInitialBom
    // keeps U+FEFF as the first character.
    if (size < 3 || std::memcmp(data, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(data, size);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

void AssignTextFromUtf8(QString& target, const char* data, qsizetype size)
{
    if (size <= 0) {
        target = TextFromUtf8(data, size);
        return;
    }
    // Any byte at or above 0x80 means the text is not plain ASCII, so it is decoded in full.
    for (qsizetype at = 0; at < size; ++at)
        if (static_cast<unsigned char>(data[at]) >= 0x80) {
            target = TextFromUtf8(data, size);
            return;
        }
    // From here every byte is one unit. A target of the same length that matches unit by unit
    // already holds the text and is not touched.
    if (target.size() == size) {
        const QChar* held = target.constData();
        qsizetype at = 0;
        while (at < size && held[at].unicode() == static_cast<unsigned char>(data[at]))
            ++at;
        if (at == size)
            return;
    }
    // A target not shared with another string and with room enough is overwritten in place, so no
    // new storage is made.
    if (target.isDetached() && target.capacity() >= size) {
        target.resize(size);
        QChar* out = target.data();
        for (qsizetype at = 0; at < size; ++at)
            out[at] = QChar(static_cast<unsigned char>(data[at]));
        return;
    }
    target = QString::fromLatin1(data, size);
}

bool IsXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString XmlCarriableText(const QString& text, QChar replacement)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype units = UnitsAt(text, at);
        const char32_t c = units == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                      : char32_t(text[at].unicode());
        // A pair is always a code point above U+FFFF and passes. A single unit passes only if XML
        // allows it and it is no surrogate; U+0001 or U+FFFE is replaced or dropped.
        if (units == 2 || (IsXmlCharacter(c) && !QChar::isSurrogate(c)))
            out += QStringView(text).mid(at, units);
        else if (!replacement.isNull())
            out += replacement;
        at += units;
    }
    return out;
}

QString DocumentText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x0B)
            out += QLatin1Char('\n');
        else if (u == 0x09 || u == 0x0A || u == 0x0D || !(u < 0x20 || (u >= 0x7F && u < 0xA0)))
            out += c;
    }
    return out;
}

QString PlainTipText(const QString& text)
{
    QString out;
    // Room for one extra unit after each '<' and '&'.
    out.reserve(text.size() + text.count(QLatin1Char('<')) + text.count(QLatin1Char('&')));
    for (const QChar c : text) {
        out += c;
        if (c == QLatin1Char('<') || c == QLatin1Char('&'))
            out += QChar(0x2060);
    }
    return out;
}
