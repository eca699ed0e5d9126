/*
 * Lays out the labels' small tag language as positioned items for painting. layoutHtml runs an
 * Engine over the prepared text. buildLine gathers each line from word runs and from tags that
 * change a State carried across lines. placeLine then fixes every pending item's position from the
 * line's final height, alignment and indent, and appends it to the Layout with any background fill
 * or rule. Lines stack downward until the text ends or the next line would pass the rectangle's
 * bottom. The Layout's helpers read the result back as plain text, widths or filtered items.
 */
#include "ui/html/HtmlLayout.h"

#include <algorithm>

namespace vlh::html {

namespace {

// Markup comes from program texts, but nothing stops a caller from passing
// absurd attribute values; coordinates are kept far below the int range so
// that no sum of them can overflow.
constexpr int kMaxCoordinate = 1 << 28;
// Caps for attribute values: indents and tab positions stay within ±100000 pixels, font sizes
// within 1000 points and list nesting within 1000 levels, so list offsets of 12 per level stay
// near 12000.
constexpr int kMaxOffset = 100000;
constexpr int kMaxFontPoints = 1000;
constexpr int kMaxListLevel = 1000;

// List bullets: the step per level, the bullet's size and its place in the line.
constexpr int kListStep = 12;
constexpr int kBulletSize = 8;
constexpr int kBulletTop = 2;
// A zigzag is a red strip this many pixels tall whose bottom is the bottom of its run's text box,
// raised or lowered with the run.
constexpr int kZigzagHeight = 3;

// U+2026, the one-character ellipsis that ends an elided run.
const QChar kEllipsis(0x2026);

int clampCoordinate(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, -kMaxCoordinate, kMaxCoordinate));
}

// The sum is formed in 64 bits before clamping, so 268435456 + 268435456 yields 268435456 rather
// than a wrapped value.
int addCoordinates(int a, int b) {
    return clampCoordinate(qint64(a) + qint64(b));
}

// Space and every control character up to U+0020, such as tab and newline, count as blank for
// trimming.
bool isBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

// Out of range gives a null QChar, so a short tag matches no letter: for "B" the second letter is
// unequal to 'R'.
QChar upperAt(const QString& s, qsizetype i) {
    return i >= 0 && i < s.size() ? s.at(i).toUpper() : QChar();
}

// An absent attribute, or a value that is not wholly an integer after trimming, such as "12px",
// gives no number, and the callers then leave their setting unchanged.
std::optional<int> toInt(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int n = value->trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString valueOrEmpty(const std::optional<QString>& value) {
    return value ? *value : QString();
}

// The drawing state that tags change; it starts from the label's font at every drawing.
struct State {
    QFont font;
    QColor color;
    QColor background; // invalid: transparent
    // The background before the last FONT tag with BGCOLOR; a closing FONT tag restores it, so it
    // stays transparent until such a tag has been read.
    QColor backgroundBeforeFont;
    // What the last HI tag replaced; a closing H tag restores both. The colour starts as the
    // label's own, so a closing H without an HI leaves plain text as it was.
    QColor highlightSavedColor;
    QColor highlightSavedBackground;
    bool superscript = false;
    bool subscript = false;
    bool shadow = false;
    // Set by Z: runs count as zero wide and are not drawn, though they still raise the line's
    // height.
    bool hidden = false;
    // Set by E: every drawn run gets a red zigzag under it.
    bool error = false;
    QString linkTarget; // empty outside a link
    // Set by a P tag with BGCOLOR until a closing P; each new line started meanwhile is filled.
    bool paragraphBackground = false;
    QColor paragraphColor;
    QColor paragraphColorTo;
    // Depth of U lists, raised by longer U tags such as UL and lowered by their closing tags;
    // bullets and their text are indented by it.
    int listLevel = 0;
    // Alignment and indent outlast closing P tags and change only at a P tag that names them;
    // placeLine reads them after the whole line is gathered, so a P anywhere on a line sets the
    // whole line.
    Alignment alignment = Alignment::Left;
    int indent = 0;
    // Set from R's A attribute within ±3600 and zeroed by a closing R tag; every run copies it.
    int rotation = 0;
};

// An item of a line being built; its horizontal place is relative to the
// line's start and its vertical place is fixed once the line's height is known.
struct Pending {
    // RunBottom items sit against the bottom of the line's text box and follow super- or
    // subscript; LineTop items hang from the box's top.
    enum class Anchor { RunBottom, LineTop };
    LayoutItem item;
    Anchor anchor = Anchor::RunBottom;
    int offset = 0; // RunBottom: height above the line's bottom; LineTop: distance below the top
    int owner = -1; // a zigzag's run, as an index into the pending list
};

struct LineBuild {
    QList<Pending> pending;
    int width = 0;
    int textHeight = 0;
    // The font's height when the line began: the line's least text height, and the height run()
    // assumes for the next line when it decides whether another fits.
    int startFontHeight = 0;
    // Room above and below the text box for super- and subscript runs: a quarter of the tallest
    // such run, e.g. 4 pixels for a 16-pixel run.
    int superscriptAllowance = 0;
    int subscriptAllowance = 0;
    int trailingBlank = 0; // width of a blank that ends the line so far
    // Bullets begun on this line; an L tag after an earlier one and anything else starts a new
    // line.
    int bulletTags = 0;
    // Whether any run or tag has been taken; the first one of a line is always taken, so each line
    // makes progress.
    bool consumed = false;
    // Set by an HR tag: a one-pixel rule in this colour under the line.
    std::optional<QColor> rule;
    bool background = false;
    QColor backgroundColor;
    QColor backgroundColorTo;
};

// EndLine closes the line after taking the tag; EndLineBefore closes it and leaves the tag to
// start the next line.
enum class TagEffect { Continue, EndLine, EndLineBefore };

// One Engine lays out one text once: run() consumes it from pos_ to end_, and the single State it
// carries lets tags on one line affect all later lines.
class Engine {
  public:
    Engine(const QString& text, const QRect& rect, const Style& style, const TextMetrics& metrics)
        : style_(style), metrics_(metrics), rect_(rect) {
        const PreparedText prepared = prepareText(text);
        text_ = prepared.text;
        literalAmpersands_ = prepared.literalAmpersands;
        end_ = text_.size();
        state_.font = style.font;
        state_.color = style.fontColor;
        state_.highlightSavedColor = style.fontColor;
    }

    Layout run() {
        layout_.bounds = rect_;
        y_ = rect_.top();
        // The lowest y a line may start from and still be followed by another.
        const int bottom = addCoordinates(rect_.top(), rect_.height());
        for (;;) {
            strip();
            if (pos_ >= end_)
                break;
            LineBuild line;
            line.startFontHeight = metrics_.textHeight(state_.font);
            line.textHeight = line.startFontHeight;
            if (state_.paragraphBackground) {
                line.background = true;
                line.backgroundColor = state_.paragraphColor;
                line.backgroundColorTo = state_.paragraphColorTo;
            }
            const qsizetype before = pos_;
            buildLine(line);
            if (pos_ == before)
                break; // cannot happen: the first run or tag of a line is always taken
            placeLine(line);
            // The height of the line just placed stands in for the next one: with top 0, height 30
            // and 13-pixel lines, lines start at 0 and 13, then 26 + 13 = 39 > 30 stops. The first
            // line is always laid out, fitting or not.
            if (addCoordinates(y_, line.startFontHeight) > bottom) {
                strip();
                // Truncated only when visible text remains; stopping before nothing but blanks
                // does not count.
                layout_.truncated = pos_ < end_;
                break;
            }
        }
        return std::move(layout_);
    }

  private:
    // Trims blanks at both ends of what remains; end_ only shrinks, so blanks at the text's end
    // never begin a line.
    void strip() {
        while (pos_ < end_ && isBlankOrControl(text_.at(pos_)))
            ++pos_;
        while (end_ > pos_ && isBlankOrControl(text_.at(end_ - 1)))
            --end_;
    }

    // The next '<' is cached and searched again only once pos_ has passed it; capping at end_
    // keeps a run out of the trimmed blanks.
    qsizetype nextTagStart() {
        if (nextTag_ < pos_) {
            const qsizetype at = text_.indexOf(QLatin1Char('<'), pos_);
            nextTag_ = at < 0 ? text_.size() : at;
        }
        return std::min(nextTag_, end_);
    }

    // Alternates tags and runs until a tag ends the line, a run is left for the next line, or the
    // text ends.
    void buildLine(LineBuild& line) {
        while (pos_ < end_) {
            if (text_.at(pos_) == QLatin1Char('<')) {
                if (takeTag(line) != TagEffect::Continue)
                    return;
            } else if (!takeRun(line)) {
                return;
            }
        }
    }

    // Entities are replaced before ampersands are read, so "&lt;" shows "<" and marks nothing.
    // Indexes count in the shown text: "&Save" gives "Save" with index 0, "A&&B" gives "A&B" with
    // none.
    QString displayText(QString raw, QList<int>& mnemonics) const {
        // &nbsp; becomes an ordinary blank only here, after takeRun has split on raw blanks, so it
        // joins words without giving a wrap point.
        raw.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
        raw.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
        raw.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
        if (literalAmpersands_)
            return raw;
        // A single ampersand marks the next character as a mnemonic, a doubled
        // one stands for itself; one left at the end of the run is dropped.
        QString shown;
        shown.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw.at(i);
            if (c != QLatin1Char('&')) {
                shown += c;
                continue;
            }
            if (i + 1 >= raw.size())
                break;
            const QChar next = raw.at(++i);
            if (next != QLatin1Char('&'))
                mnemonics.append(int(shown.size()));
            shown += next;
        }
        return shown;
    }

    // Returns false when the run is left for the next line.
    bool takeRun(LineBuild& line) {
        // With word wrap a run is one word and its blank: "one two<B>" gives the runs "one " and
        // "two"; without it a run reaches the next tag.
        qsizetype stop = nextTagStart();
        if (style_.wordWrap) {
            const qsizetype blank =
                QStringView(text_).mid(pos_, stop - pos_).indexOf(QLatin1Char(' '));
            if (blank >= 0)
                stop = pos_ + blank + 1;
        }
        QList<int> mnemonics;
        const QString shown = displayText(text_.mid(pos_, stop - pos_), mnemonics);
        const int width = state_.hidden || shown.isEmpty()
                              ? 0
                              : std::max(0, metrics_.textWidth(state_.font, shown));
        // With 100 pixels available and 60 used, a 40-pixel run moves on, since reaching the edge
        // exactly counts as filling; a 120-pixel run stays and overflows.
        const int available = rect_.width();

        // A run that would fill the line goes to the next one, unless it is too
        // wide for any line: then it stays and overflows where it is.
        if (style_.wordWrap && line.consumed && addCoordinates(line.width, width) >= available &&
            width < available)
            return false;

        pos_ = stop;
        line.consumed = true;

        // Height and allowances are taken before the hidden check, so hidden runs still make their
        // line taller.
        const int height = metrics_.textHeight(state_.font);
        line.textHeight = std::max(line.textHeight, height);
        if (state_.superscript)
            line.superscriptAllowance = std::max(line.superscriptAllowance, height / 4);
        if (state_.subscript)
            line.subscriptAllowance = std::max(line.subscriptAllowance, height / 4);

        if (state_.hidden || shown.isEmpty())
            return true;

        // The run's x is its offset in the line and placeLine fills in y; an offset equal to its
        // height puts its bottom on the text box's bottom.
        Pending run;
        LayoutItem& item = run.item;
        item.kind = ItemKind::Text;
        item.rect = QRect(line.width, 0, width, height);
        item.text = shown;
        item.font = state_.font;
        item.color = state_.color;
        item.background = state_.background;
        if (state_.shadow) {
            item.shadowColor = style_.shadowColor;
            item.shadowOffset = style_.shadowOffset;
        }
        item.mnemonicIndexes = mnemonics;
        item.rotation = state_.rotation;
        item.superscript = state_.superscript;
        item.subscript = state_.subscript;
        item.link = state_.linkTarget;
        run.offset = height;
        line.pending.append(run);

        // The zigzag records its run's index so that elide can shorten it with the run.
        if (state_.error) {
            Pending zigzag;
            zigzag.item.kind = ItemKind::Zigzag;
            zigzag.item.rect = QRect(line.width, 0, width, kZigzagHeight);
            zigzag.item.color = Qt::red;
            zigzag.item.superscript = state_.superscript;
            zigzag.item.subscript = state_.subscript;
            zigzag.offset = kZigzagHeight;
            zigzag.owner = int(line.pending.size() - 1);
            line.pending.append(zigzag);
        }

        line.width = addCoordinates(line.width, width);
        // A final blank is measured on its own so placeLine can leave it out of alignment; a later
        // run without one resets it.
        line.trailingBlank = shown.endsWith(QLatin1Char(' '))
                                 ? std::max(0, metrics_.textWidth(state_.font, QStringLiteral(" ")))
                                 : 0;
        return true;
    }

    TagEffect takeTag(LineBuild& line) {
        // A "<" with too little after it, or without a closing ">", ends the text.
        const qsizetype close = text_.indexOf(QLatin1Char('>'), pos_ + 1);
        // "<B" at the end has one character after '<' and "<B>" has two, so only the latter can be
        // a tag.
        if (end_ - pos_ - 1 < 2 || close < 0 || close >= end_) {
            pos_ = end_;
            line.consumed = true;
            return TagEffect::EndLine;
        }
        const QString tag = text_.mid(pos_ + 1, close - pos_ - 1);
        const TagEffect effect = handleTag(tag, line);
        if (effect == TagEffect::EndLineBefore)
            return effect; // only after an earlier tag of the same line, so the line is not empty
        pos_ = close + 1;
        line.consumed = true;
        return effect;
    }

    // Tags are told apart by their first one or two letters only, and never
    // nest: a closing tag restores the label's own value, not the one before
    // its opening tag.
    TagEffect handleTag(const QString& tag, LineBuild& line) {
        const QChar first = upperAt(tag, 0);
        const QChar second = upperAt(tag, 1);
        // single means the tag is its letter alone, as "B" for bold, against "BR".
        const bool single = tag.size() == 1;
        if (first == QLatin1Char('/'))
            return handleClosingTag(tag);

        switch (first.unicode()) {
        case 'B':
            if (single)
                state_.font.setBold(true);
            else if (second == QLatin1Char('R'))
                return TagEffect::EndLine;
            break;
        case 'I':
            if (single)
                state_.font.setItalic(true);
            else if (second == QLatin1Char('N'))
                tabTo(tag, line);
            break;
        // Any longer U tag, such as UL, opens a list level and starts a new line.
        case 'U':
            if (single) {
                state_.font.setUnderline(true);
            } else {
                state_.listLevel = std::min(state_.listLevel + 1, kMaxListLevel);
                return TagEffect::EndLine;
            }
            break;
        // SUB and SUP must be the whole tag; other S tags count by their second letter only, H for
        // shadow, anything else doing nothing.
        case 'S':
            if (single)
                state_.font.setStrikeOut(true);
            else if (tag.compare(QLatin1String("SUB"), Qt::CaseInsensitive) == 0)
                state_.subscript = true;
            else if (tag.compare(QLatin1String("SUP"), Qt::CaseInsensitive) == 0)
                state_.superscript = true;
            else if (second == QLatin1Char('H'))
                state_.shadow = true;
            break;
        // P does not break the line by itself; only its closing tag does.
        case 'P':
            paragraph(tag, line);
            break;
        case 'F':
            fontTag(tag);
            break;
        // HR puts its rule under the current line, black without a COLOR attribute, and ends the
        // line; HI switches to the palette's highlight colours after saving the current ones.
        case 'H':
            if (second == QLatin1Char('R')) {
                const QString color = valueOrEmpty(attributeValue(tag, QStringLiteral("COLOR")));
                line.rule = color.isEmpty() ? QColor(Qt::black) : parseColor(color, style_.palette);
                return TagEffect::EndLine;
            }
            if (second == QLatin1Char('I')) {
                state_.highlightSavedColor = state_.color;
                state_.highlightSavedBackground = state_.background;
                state_.background = style_.palette.color(QPalette::Highlight);
                state_.color = style_.palette.color(QPalette::HighlightedText);
            }
            break;
        case 'L':
            return listItem(tag, line);
        case 'E':
            state_.error = true;
            break;
        case 'Z':
            state_.hidden = true;
            break;
        case 'A':
            link(tag);
            break;
        case 'R':
            if (const auto angle = toInt(attributeValue(tag, QStringLiteral("A"))))
                state_.rotation = std::clamp(*angle, -3600, 3600);
            break;
        default:
            break;
        }
        return TagEffect::Continue;
    }

    TagEffect handleClosingTag(const QString& tag) {
        const QChar letter = upperAt(tag, 1);
        const QChar next = upperAt(tag, 2);
        const bool single = tag.size() == 2;
        switch (letter.unicode()) {
        case 'B':
            // A closing B alone ends bold; any longer closing B tag only resets the colour to the
            // label's.
            if (single)
                state_.font.setBold(false);
            else
                state_.color = style_.fontColor;
            break;
        case 'I':
            state_.font.setItalic(false);
            break;
        // Underline ends for a closing U alone or at list level 0; otherwise the tag leaves one
        // list level.
        case 'U':
            if (single || state_.listLevel == 0)
                state_.font.setUnderline(false);
            else
                --state_.listLevel;
            break;
        case 'S':
            // A closing SU... tag clears sub- and superscript together, a closing SH... clears
            // shadow, and any other closing S ends strike-out.
            if (next == QLatin1Char('U')) {
                state_.subscript = false;
                state_.superscript = false;
            } else if (next == QLatin1Char('H')) {
                state_.shadow = false;
            } else {
                state_.font.setStrikeOut(false);
            }
            break;
        // Ends the fill for later lines and ends this line, which keeps its own fill.
        case 'P':
            state_.paragraphBackground = false;
            return TagEffect::EndLine;
        // Face and size return to the label's font while bold, italic, underline and strike-out
        // carry over; the background returns to the one saved by the last FONT tag with BGCOLOR.
        case 'F': {
            QFont font = style_.font;
            font.setBold(state_.font.bold());
            font.setItalic(state_.font.italic());
            font.setUnderline(state_.font.underline());
            font.setStrikeOut(state_.font.strikeOut());
            state_.font = font;
            state_.color = style_.fontColor;
            state_.background = state_.backgroundBeforeFont;
            break;
        }
        case 'H':
            state_.color = state_.highlightSavedColor;
            state_.background = state_.highlightSavedBackground;
            break;
        case 'E':
            state_.error = false;
            break;
        case 'Z':
            state_.hidden = false;
            break;
        // Ends a link: underline goes even if a U tag also set it, and the colour returns to the
        // label's.
        case 'A':
            state_.font.setUnderline(false);
            state_.color = style_.fontColor;
            state_.linkTarget.clear();
            break;
        case 'L':
            return TagEffect::EndLine;
        case 'R':
            state_.rotation = 0;
            break;
        default:
            break;
        }
        return TagEffect::Continue;
    }

    // ALIGN is matched by substring in upper case, RIGHT before LEFT before CENTER; a P without it
    // keeps the current alignment. A BGCOLOR fills this line, wherever in it the tag stands, and
    // each later line until a closing P.
    void paragraph(const QString& tag, LineBuild& line) {
        const QString align = valueOrEmpty(attributeValue(tag, QStringLiteral("ALIGN"))).toUpper();
        if (align.contains(QLatin1String("RIGHT")))
            state_.alignment = Alignment::Right;
        else if (align.contains(QLatin1String("LEFT")))
            state_.alignment = Alignment::Left;
        else if (align.contains(QLatin1String("CENTER")))
            state_.alignment = Alignment::Center;

        if (const auto indent = toInt(attributeValue(tag, QStringLiteral("INDENT"))))
            state_.indent = std::clamp(*indent, -kMaxOffset, kMaxOffset);

        const QString color = valueOrEmpty(attributeValue(tag, QStringLiteral("BGCOLOR")));
        if (!color.isEmpty()) {
            const QString colorTo = valueOrEmpty(attributeValue(tag, QStringLiteral("BGCOLORTO")));
            state_.paragraphBackground = true;
            state_.paragraphColor = parseColor(color, style_.palette);
            // Without BGCOLORTO the end colour stays invalid and is carried so into the fill's
            // gradientTo.
            state_.paragraphColorTo =
                colorTo.isEmpty() ? QColor() : parseColor(colorTo, style_.palette);
            line.background = true;
            line.backgroundColor = state_.paragraphColor;
            line.backgroundColorTo = state_.paragraphColorTo;
        }
    }

    void fontTag(const QString& tag) {
        const QString face = valueOrEmpty(attributeValue(tag, QStringLiteral("FACE")));
        if (!face.isEmpty())
            state_.font.setFamily(face);
        const QString color = valueOrEmpty(attributeValue(tag, QStringLiteral("COLOR")));
        if (!color.isEmpty())
            state_.color = parseColor(color, style_.palette);
        const QString background = valueOrEmpty(attributeValue(tag, QStringLiteral("BGCOLOR")));
        if (!background.isEmpty()) {
            // The previous background is saved only here, so a FONT tag without BGCOLOR leaves the
            // saved one as it was.
            state_.backgroundBeforeFont = state_.background;
            state_.background = parseColor(background, style_.palette);
        }
        if (const auto size = toInt(attributeValue(tag, QStringLiteral("SIZE")))) {
            // SIZE 1 to 5 picks 8, 10, 12, 14 or 16 points, e.g. SIZE=3 gives 12; larger sizes are
            // points up to 1000, e.g. 24 stays 24; zero or negative is ignored.
            static constexpr int kHtmlSizes[] = {8, 10, 12, 14, 16};
            if (*size >= 1 && *size <= 5)
                state_.font.setPointSize(kHtmlSizes[*size - 1]);
            else if (*size > 0)
                state_.font.setPointSize(std::min(*size, kMaxFontPoints));
        }
    }

    // X counts from the line's start, before alignment and indent, and only moves right: with 30
    // pixels used, X=50 moves to 50, X=20 changes nothing.
    void tabTo(const QString& tag, LineBuild& line) {
        const auto x = toInt(attributeValue(tag, QStringLiteral("X")));
        if (x && line.width < *x) {
            line.width = std::max(line.width, std::min(*x, kMaxOffset));
            // The gap is not a trailing blank, so it counts in alignment.
            line.trailingBlank = 0;
        }
    }

    // The target is the text between the tag's first two double quotes; without such a pair it is
    // empty, yet the runs are still underlined in the link colour.
    void link(const QString& tag) {
        const qsizetype open = tag.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : tag.indexOf(QLatin1Char('"'), open + 1);
        state_.linkTarget = close < 0 ? QString() : tag.mid(open + 1, close - open - 1);
        state_.font.setUnderline(true);
        state_.color = style_.linkColor;
    }

    TagEffect listItem(const QString& tag, LineBuild& line) {
        // The tag is read again by the next line, whose bullet count starts at zero, so it is
        // taken there.
        if (line.bulletTags > 0 && line.consumed)
            return TagEffect::EndLineBefore;
        ++line.bulletTags;

        const QString type =
            valueOrEmpty(attributeValue(tag, QStringLiteral("TYPE"))).trimmed().toUpper();
        const QString color = valueOrEmpty(attributeValue(tag, QStringLiteral("COLOR")));
        const int level = state_.listLevel;

        Pending bullet;
        LayoutItem& item = bullet.item;
        item.kind = ItemKind::Bullet;
        // Level 1 at width 0 puts the bullet at 0 and the text at 12; level 2 puts them at 12 and
        // 24; an L outside any list (level 0) puts the bullet 12 pixels left of the line start and
        // the text at the start.
        item.rect =
            QRect(addCoordinates(line.width, kListStep * (level - 1)), 0, kBulletSize, kBulletSize);
        item.color = color.isEmpty() ? state_.color : parseColor(color, style_.palette);
        item.font = state_.font;
        bullet.anchor = Pending::Anchor::LineTop;
        bullet.offset = kBulletTop;
        bool drawn = true;
        if (type.isEmpty()) {
            // The symbol font's bullet and "o", as Unicode characters so that any font draws them.
            item.bulletShape = BulletShape::Glyph;
            // Odd levels get the bullet, even levels the "o".
            item.text = level % 2 == 1 ? QString(QChar(0x2022)) : QStringLiteral("o");
        } else if (type == QLatin1String("SQUARE")) {
            item.bulletShape = BulletShape::Square;
        } else if (type == QLatin1String("CIRCLE")) {
            item.bulletShape = BulletShape::Circle;
        } else {
            // An unknown TYPE draws nothing but still indents the text.
            drawn = false;
        }
        if (drawn)
            line.pending.append(bullet);

        line.width = addCoordinates(line.width, kListStep * level);
        line.trailingBlank = 0;
        return TagEffect::Continue;
    }

    // Right and centre alignment apply only when the line is narrower than the rectangle; a wider
    // line starts at the left edge. With left 10, width 200 and a 120-pixel line, right gives 90
    // and centre 50; the indent is added to either.
    int lineStart(int width) const {
        const int left = rect_.left();
        const int available = rect_.width();
        int x = left;
        switch (state_.alignment) {
        case Alignment::Right:
            if (qint64(left) + available - width > left)
                x = clampCoordinate(qint64(left) + available - width);
            break;
        case Alignment::Center:
            if (qint64(available) - width > 0)
                x = clampCoordinate(left + (qint64(available) - width) / 2);
            break;
        case Alignment::Left:
            break;
        }
        return addCoordinates(x, state_.indent);
    }

    // Without word wrap, the run that crosses the right edge is cut short with
    // an ellipsis and nothing after it on the line is drawn.
    void elide(LineBuild& line, int x0, LineInfo& info) {
        const int right = addCoordinates(rect_.left(), rect_.width());
        for (int i = 0; i < line.pending.size(); ++i) {
            LayoutItem& item = line.pending[i].item;
            if (item.kind != ItemKind::Text)
                continue;
            QString ink = item.text;
            // Trailing blanks may cross the edge without eliding the run.
            while (!ink.isEmpty() && ink.back() == QLatin1Char(' '))
                ink.chop(1);
            const int x = addCoordinates(x0, item.rect.x());
            if (addCoordinates(x, metrics_.textWidth(item.font, ink)) <= right)
                continue;

            // The widths of growing prefixes grow, so the longest prefix that
            // fits with the ellipsis can be searched by halving.
            qsizetype fits = 0;
            // Prefixes of 1 to size-1 characters are tried; when none fits, the run becomes the
            // ellipsis alone.
            qsizetype low = 1;
            qsizetype high = item.text.size() - 1;
            while (low <= high) {
                const qsizetype mid = low + (high - low) / 2;
                const int w = metrics_.textWidth(item.font, item.text.left(mid) + kEllipsis);
                if (addCoordinates(x, w) <= right) {
                    fits = mid;
                    low = mid + 1;
                } else {
                    high = mid - 1;
                }
            }
            item.text = item.text.left(fits) + kEllipsis;
            item.rect.setWidth(std::max(0, metrics_.textWidth(item.font, item.text)));
            // Mnemonics in the cut-off part are dropped; the rest still point into the shortened
            // text.
            item.mnemonicIndexes.removeIf([fits](int at) { return at >= fits; });
            // Every later item of the line goes, bullets included, except the zigzag of the
            // shortened run, which is trimmed to its new width.
            QList<Pending> kept = line.pending.mid(0, i + 1);
            for (int j = i + 1; j < line.pending.size(); ++j) {
                Pending p = line.pending[j];
                if (p.item.kind == ItemKind::Zigzag && p.owner == i) {
                    p.item.rect.setWidth(item.rect.width());
                    kept.append(p);
                }
            }
            line.pending = kept;
            info.elided = true;
            return;
        }
    }

    // The text box sits below the superscript allowance: 16-pixel text with a 16-pixel superscript
    // run at top 0 gives boxTop 4, boxBottom 20 and full height 20; a plain 16-pixel run lands at
    // 4, the superscript run at 0, a 12-pixel run at 8.
    void placeLine(LineBuild& line) {
        const int lineIndex = int(layout_.lines.size());
        // Alignment uses the width without the trailing blank, and the line's rect reports that
        // same width.
        const int alignWidth = std::max(0, line.width - line.trailingBlank);
        const int x0 = lineStart(alignWidth);
        const int top = y_;
        const int boxTop = addCoordinates(top, line.superscriptAllowance);
        const int boxBottom = addCoordinates(boxTop, line.textHeight);
        const int fullHeight = addCoordinates(
            addCoordinates(line.superscriptAllowance, line.textHeight), line.subscriptAllowance);

        LineInfo info;
        info.rect = QRect(x0, top, alignWidth, fullHeight);
        info.textHeight = line.textHeight;
        info.superscriptAllowance = line.superscriptAllowance;
        info.subscriptAllowance = line.subscriptAllowance;
        info.startFontHeight = line.startFontHeight;
        info.alignment = state_.alignment;
        info.indent = state_.indent;

        // Eliding needs x0, so it follows alignment, which was computed from the unelided width.
        if (!style_.wordWrap)
            elide(line, x0, info);

        // The fill spans the rectangle's whole width and the line's full height, allowances
        // included, and is listed before the line's own items.
        if (line.background) {
            LayoutItem fill;
            fill.kind = ItemKind::Background;
            fill.line = lineIndex;
            fill.rect = QRect(rect_.left(), top, std::max(0, rect_.width()), fullHeight);
            fill.color = line.backgroundColor;
            fill.gradientTo = line.backgroundColorTo;
            layout_.items.append(fill);
        }

        for (Pending& p : line.pending) {
            LayoutItem item = std::move(p.item);
            item.line = lineIndex;
            int y = 0;
            if (p.anchor == Pending::Anchor::LineTop) {
                y = addCoordinates(boxTop, p.offset);
            } else {
                y = addCoordinates(boxBottom, -p.offset);
                if (item.superscript)
                    y = addCoordinates(y, -line.superscriptAllowance);
                if (item.subscript)
                    y = addCoordinates(y, line.subscriptAllowance);
            }
            item.rect.moveTo(addCoordinates(x0, item.rect.x()), y);
            layout_.items.append(std::move(item));
        }

        // The rule is one pixel tall at the line's bottom edge, just below the subscript
        // allowance, and is listed after the line's items.
        if (line.rule) {
            LayoutItem rule;
            rule.kind = ItemKind::Rule;
            rule.line = lineIndex;
            rule.rect = QRect(rect_.left(), addCoordinates(boxBottom, line.subscriptAllowance),
                              std::max(0, rect_.width()), 1);
            rule.color = *line.rule;
            layout_.items.append(rule);
        }

        layout_.lines.append(info);
        // The next line starts below this one's full height plus the style's line spacing.
        y_ = addCoordinates(addCoordinates(top, fullHeight), style_.lineSpacing);
    }

    const Style& style_;
    const TextMetrics& metrics_;
    const QRect rect_;
    QString text_;
    bool literalAmpersands_ = false;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qsizetype nextTag_ = -1;
    int y_ = 0;
    State state_;
    Layout layout_;
};

} // namespace

// Each call builds a fresh Engine, so nothing carries over between layouts.
Layout layoutHtml(const QString& text, const QRect& rect, const Style& style,
                  const TextMetrics& metrics) {
    return Engine(text, rect, style, metrics).run();
}

// The exclusive bottom of the last line, without the spacing after it; the rectangle's top when
// nothing was laid out.
int Layout::contentBottom() const {
    if (lines.isEmpty())
        return bounds.top();
    const QRect& last = lines.back().rect;
    return last.y() + last.height();
}

// The widest line as placed for alignment, trailing blanks excluded; indents and alignment offsets
// are not counted.
int Layout::contentWidth() const {
    int width = 0;
    for (const LineInfo& line : lines)
        width = std::max(width, line.rect.width());
    return width;
}

// Only text items count, so bullets and hidden runs do not appear, and an elided run ends in its
// ellipsis.
QString Layout::plainText() const {
    QStringList texts(lines.size());
    for (const LayoutItem& item : items)
        if (item.kind == ItemKind::Text && item.line >= 0 && item.line < texts.size())
            texts[item.line] += item.text;
    for (QString& t : texts)
        while (!t.isEmpty() && isBlankOrControl(t.back()))
            t.chop(1);
    // Empty lines at the end (left by a closing tag after the last break)
    // show nothing.
    while (!texts.isEmpty() && texts.back().isEmpty())
        texts.removeLast();
    return texts.join(QLatin1Char('\n'));
}

// Items come in layout order, which within a line is the order the runs were read.
QList<LayoutItem> Layout::textItems(int line) const {
    QList<LayoutItem> result;
    for (const LayoutItem& item : items)
        if (item.kind == ItemKind::Text && item.line == line)
            result.append(item);
    return result;
}

QList<LayoutItem> Layout::itemsOfKind(ItemKind kind) const {
    QList<LayoutItem> result;
    for (const LayoutItem& item : items)
        if (item.kind == kind)
            result.append(item);
    return result;
}

} // namespace vlh::html
