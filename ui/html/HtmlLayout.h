#pragma once

// Layout of the HTML-like markup that the formatted labels draw.
//
// Measuring is kept apart from painting: layoutHtml() turns a text into a flat
// list of positioned items using an abstract source of text metrics, and
// paintLayout() (HtmlPaint.h) only walks that list. This keeps the rules of
// the markup testable with deterministic metrics and without a display.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlh::html {

// ---------------------------------------------------------------------------
// Text assembly and preparation

// The label keeps its text as a list of lines; they form one text joined by a
// single blank.
QString joinHtmlLines(const QStringList& lines);

// Answers the value of a data field, or nothing when there is no data to ask.
using FieldLookup = std::function<std::optional<QString>(const QString& field)>;

// Replaces each "<#name>" by the field's text, or by "(name)" when the lookup
// is empty or has no answer. Replacement text is not scanned again.
QString replaceFieldPlaceholders(const QString& text, const FieldLookup& lookup = {});

// joinHtmlLines() followed by replaceFieldPlaceholders().
QString assembleLabelText(const QStringList& lines, const FieldLookup& lookup = {});

struct PreparedText {
    QString text;
    // True when the caller's text holds an ampersand with a blank on each
    // side: then every ampersand is shown as it is and none is a mnemonic.
    bool literalAmpersands = false;
};

// Entities, the leftover "<#", carriage returns and line feeds, and the
// ampersand decision; "&nbsp;", "&lt;" and "&gt;" are left for the runs.
PreparedText prepareText(const QString& text);

// A colour attribute value: "#RRGGBB" (either case), a "cl..." name, or one of
// the system colour names taken from the palette. Anything else is black.
QColor parseColor(const QString& value, const QPalette& palette);

// The value of an attribute of a tag: the name is looked up in the upper-cased
// tag text and the value is what lies between the next two double quotes.
// Returns nothing when the name does not occur; an empty string when it occurs
// without a quoted value.
std::optional<QString> attributeValue(const QString& tag, const QString& name);

// ---------------------------------------------------------------------------
// Layout

enum class Alignment { Left, Center, Right };

enum class ItemKind {
    Text,       // a run of text
    Background, // a paragraph background across the rectangle
    Rule,       // a horizontal rule, one pixel high
    Bullet,     // a list bullet
    Zigzag,     // the error marking under a run
};

enum class BulletShape { Square, Circle, Glyph };

struct LayoutItem {
    ItemKind kind = ItemKind::Text;
    int line = 0; // index into Layout::lines
    QRect rect;   // where the item is drawn, in the coordinates of the layout rectangle
    QColor color; // text, rule, bullet and zigzag colour; the start of a background

    // Text: the characters as drawn, and how.
    QString text;
    QFont font;
    QColor background;          // invalid: transparent
    QColor shadowColor;         // invalid: no shadow
    int shadowOffset = 0;       // shadow shift to the right and down
    QList<int> mnemonicIndexes; // characters underlined as mnemonics
    int rotation = 0;           // degrees, counter-clockwise
    bool superscript = false;
    bool subscript = false;
    QString link; // target while inside a link, else empty

    // Background: the end colour of a horizontal gradient; invalid for a solid fill.
    QColor gradientTo;

    // Bullet: the shape; a glyph bullet draws `text` in `font`.
    BulletShape bulletShape = BulletShape::Square;
};

struct LineInfo {
    // x: where the line starts (alignment and indent applied); y: the top of
    // the line including the superscript allowance; width: the width used for
    // alignment (without a trailing blank); height: the line's full height
    // including both allowances (not the line spacing).
    QRect rect;
    int textHeight = 0; // the tallest run, at least the start font's "gh"
    int superscriptAllowance = 0;
    int subscriptAllowance = 0;
    int startFontHeight = 0; // height of "gh" in the font at the start of the line
    Alignment alignment = Alignment::Left;
    int indent = 0;
    bool elided = false; // ended in an ellipsis (word wrap off)
};

struct Layout {
    QRect bounds;
    QList<LayoutItem> items;
    QList<LineInfo> lines;
    bool truncated = false; // text was dropped at the bottom of the rectangle

    // The lowest pixel row below the last line, or bounds.top() without lines.
    int contentBottom() const;
    // The widest line's width.
    int contentWidth() const;
    // The drawn characters, one line of text per layout line, trailing blanks
    // removed, lines joined by "\n".
    QString plainText() const;
    // The drawn text items of one line, left to right.
    QList<LayoutItem> textItems(int line) const;
    QList<LayoutItem> itemsOfKind(ItemKind kind) const;
};

// Text measurement for a font. Widths and heights are in pixels; the height of
// a text is the font's full height, the same for any text in that font.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    virtual int textWidth(const QFont& font, const QString& text) const = 0;
    virtual int textHeight(const QFont& font) const = 0;
};

// What a label gives the renderer besides the text.
struct Style {
    QFont font; // the label's font; also the state every drawing starts from
    QColor fontColor = Qt::black;
    bool wordWrap = true;
    int lineSpacing = 0; // extra pixels after every line
    QColor linkColor = Qt::blue;
    QColor shadowColor = Qt::gray;
    int shadowOffset = 1;
    QPalette palette; // for the system colour names and the highlight tag
};

// Lays out `text` (as passed by the label, before preparation) in `rect`.
Layout layoutHtml(const QString& text, const QRect& rect, const Style& style,
                  const TextMetrics& metrics);

} // namespace vlh::html
