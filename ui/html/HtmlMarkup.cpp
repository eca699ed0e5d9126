/*
 * Prepares a label's markup before layout and reads the values inside its tags. The label's lines
 * are joined with single blanks, and each "<#name>" placeholder is filled from a lookup.
 * prepareText() then resolves named entities, unwraps one unfilled placeholder, turns carriage
 * returns into "<BR>" tags and drops line feeds. parseColor() and attributeValue() are stateless
 * helpers for tag attributes. A colour is tried as six hex digits, then as a fixed name, then as a
 * palette role, and falls back to black.
 */
#include "ui/html/HtmlLayout.h"

#include <array>

namespace vlh::html {

QString joinHtmlLines(const QStringList& lines) {
    return lines.join(QLatin1Char(' '));
}

QString replaceFieldPlaceholders(const QString& text, const FieldLookup& lookup) {
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    // Text is copied in slices between placeholders. For "a<#x>b" with an empty lookup, the result
    // is "a(x)b".
    while (from < text.size()) {
        const qsizetype start = text.indexOf(QLatin1String("<#"), from);
        if (start < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), start + 2);
        // An unclosed "<#" ends the scan, and everything from `from` on is copied unchanged after
        // the loop.
        if (close < 0)
            break;
        const QString field = text.mid(start + 2, close - start - 2);
        std::optional<QString> value;
        if (lookup)
            value = lookup(field);
        result += QStringView(text).mid(from, start - from);
        result += value ? *value : QLatin1Char('(') + field + QLatin1Char(')');
        // Scanning resumes after the '>', so a lookup answer that itself holds "<#...>" is never
        // replaced again.
        from = close + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

QString assembleLabelText(const QStringList& lines, const FieldLookup& lookup) {
    return replaceFieldPlaceholders(joinHtmlLines(lines), lookup);
}

PreparedText prepareText(const QString& input) {
    struct Entity {
        QLatin1String name;
        QString replacement;
    };
    // Every replacement is shorter than its entity, so repeating the pass
    // until nothing changes always ends.
    static const std::array<Entity, 9> entities{{
        {QLatin1String("&amp;"), QStringLiteral("&&")},
        {QLatin1String("&quot;"), QStringLiteral("\"")},
        {QLatin1String("&sect;"), QString(QChar(0x00A7))},
        {QLatin1String("&permil;"), QString(QChar(0x2030))},
        {QLatin1String("&reg;"), QString(QChar(0x00AE))},
        {QLatin1String("&copy;"), QString(QChar(0x00A9))},
        {QLatin1String("&para;"), QString(QChar(0x00B6))},
        {QLatin1String("&trade;"), QString(QChar(0x2122))},
        {QLatin1String("&euro;"), QString(QChar(0x20AC))},
    }};

    PreparedText prepared;
    // This is tested on the caller's text before entities are resolved, so an "&amp;" that becomes
    // "&&" does not count as a blank-surrounded ampersand.
    prepared.literalAmpersands = input.contains(QLatin1String(" & "));

    QString s = input;
    // Each pass tries every entity in table order, case-insensitively. For example, "&amp;quot;"
    // becomes "&&quot;" and then "&&\"" in the same pass, and a second pass finds nothing more.
    for (bool changed = true; changed;) {
        changed = false;
        for (const Entity& e : entities) {
            if (s.contains(e.name, Qt::CaseInsensitive)) {
                s.replace(e.name, e.replacement, Qt::CaseInsensitive);
                changed = true;
            }
        }
    }

    // A field placeholder that nobody filled in shows its name.
    const qsizetype hash = s.indexOf(QLatin1String("<#"));
    // Only the first remaining "<#" is handled. Its '#' is dropped, and so is the next '>' after
    // it, so "<#name>" is left as "<name".
    if (hash >= 0) {
        s.remove(hash, 1);
        const qsizetype close = s.indexOf(QLatin1Char('>'), hash);
        if (close >= 0)
            s.remove(close, 1);
    }

    s.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
    s.remove(QLatin1Char('\n'));

    prepared.text = s;
    return prepared;
}

namespace {

// Returns the value 0 to 15 of one hex digit in either case, or -1 for any other character. The -1
// lets parseColor() reject the whole value.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// Each RGB value is 0xRRGGBB and is matched against the lower-cased attribute value.
constexpr std::array<NamedColor, 16> kFixedColors{{
    {"clred", 0xFF0000},
    {"clblack", 0x000000},
    {"clblue", 0x0000FF},
    {"clgreen", 0x008000},
    {"claqua", 0x00FFFF},
    {"clyellow", 0xFFFF00},
    {"clfuchsia", 0xFF00FF},
    {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},
    {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},
    {"clolive", 0x808000},
    {"clnavy", 0x000080},
    {"clpurple", 0x800080},
    {"clteal", 0x008080},
    {"clmaroon", 0x800000},
}};

struct SystemColor {
    const char* name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours of the classic desktop, in their index order, mapped on
// the nearest role of the palette.
constexpr std::array<SystemColor, 24> kSystemColors{{
    {"clbackground", QPalette::Active, QPalette::Window},
    {"clactivecaption", QPalette::Active, QPalette::Highlight},
    {"clinactivecaption", QPalette::Inactive, QPalette::Highlight},
    {"clmenu", QPalette::Active, QPalette::Window},
    {"clwindow", QPalette::Active, QPalette::Base},
    {"clwindowframe", QPalette::Active, QPalette::Shadow},
    {"clmenutext", QPalette::Active, QPalette::WindowText},
    {"clwindowtext", QPalette::Active, QPalette::Text},
    {"clcaptiontext", QPalette::Active, QPalette::HighlightedText},
    {"clactiveborder", QPalette::Active, QPalette::Window},
    {"clinactiveborder", QPalette::Inactive, QPalette::Window},
    {"clappworkspace", QPalette::Active, QPalette::Mid},
    {"clhighlight", QPalette::Active, QPalette::Highlight},
    {"clhighlighttext", QPalette::Active, QPalette::HighlightedText},
    {"clbtnface", QPalette::Active, QPalette::Button},
    {"clbtnshadow", QPalette::Active, QPalette::Dark},
    {"clgraytext", QPalette::Disabled, QPalette::Text},
    {"clbtntext", QPalette::Active, QPalette::ButtonText},
    {"clinactivecaptiontext", QPalette::Inactive, QPalette::HighlightedText},
    {"clbtnhighlight", QPalette::Active, QPalette::Light},
    {"cl3ddkshadow", QPalette::Active, QPalette::Shadow},
    {"cl3dlight", QPalette::Active, QPalette::Midlight},
    {"clinfotext", QPalette::Active, QPalette::ToolTipText},
    {"clinfobk", QPalette::Active, QPalette::ToolTipBase},
}};

} // namespace

QColor parseColor(const QString& value, const QPalette& palette) {
    const QString v = value.trimmed();
    // For example, " #FF8000 " is trimmed, its digits pair up as 255, 128 and 0, and it gives
    // orange. A value such as "#12345G" fails the digit test and falls through to the names, then
    // to black.
    if (v.size() == 7 && v.front() == QLatin1Char('#')) {
        int digits[6];
        bool valid = true;
        for (int i = 0; i < 6 && valid; ++i) {
            digits[i] = hexDigit(v.at(i + 1));
            valid = digits[i] >= 0;
        }
        if (valid)
            return QColor(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                          digits[4] * 16 + digits[5]);
    }
    // Lower-casing makes the names case-insensitive, so "clRed" and "CLRED" both match "clred".
    const QString name = v.toLower();
    for (const NamedColor& c : kFixedColors)
        if (name == QLatin1String(c.name))
            return QColor(c.rgb);
    for (const SystemColor& c : kSystemColors)
        if (name == QLatin1String(c.name))
            return palette.color(c.group, c.role);
    return QColor(Qt::black);
}

std::optional<QString> attributeValue(const QString& tag, const QString& name) {
    // Upper-case one UTF-16 unit at a time so that positions in the upper-cased
    // text stay valid in the tag as written (QString::toUpper may change the
    // length, e.g. for "ß").
    QString upper = tag;
    for (QChar& c : upper)
        c = c.toUpper();
    // The name is found anywhere in the tag as a plain substring. The value starts at the first
    // double quote after the name, so for name COLOR in `<FONT color="#FF0000">` it is "#FF0000".
    const qsizetype at = upper.indexOf(name.toUpper());
    if (at < 0)
        return std::nullopt;
    const qsizetype open = tag.indexOf(QLatin1Char('"'), at + name.size());
    if (open < 0)
        return QString();
    const qsizetype close = tag.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return QString();
    return tag.mid(open + 1, close - open - 1);
}

} // namespace vlh::html
