// libFuzzer entry: arbitrary bytes as label markup. The first byte chooses the
// settings (word wrap, rectangle, line spacing, metrics, text encoding); the
// rest is the text. Any crash, hang, sanitizer report or broken invariant is a
// finding.

#include "HtmlTestSupport.h"
#include "LayoutInvariants.h"
#include "ui/html/HtmlLayout.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vlh::html;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t settings = data[0];
    ++data;
    --size;

    QString text;
    if (settings & 0x10) {
        // Raw UTF-16, so that lone surrogates and every code unit can occur.
        text = QString(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(text.data(), data, (size / 2) * sizeof(char16_t));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    }

    static const QRect rects[8] = {QRect(0, 0, 514, 137),      QRect(0, 0, 1, 1),
                                   QRect(0, 0, 0, 0),          QRect(3, 4, 40, 10),
                                   QRect(0, 0, -5, -5),        QRect(375, 8, 209, 40),
                                   QRect(-100, -100, 30, 500), QRect(0, 0, 100000, 100000)};
    Style style = testing::testStyle();
    style.wordWrap = settings & 0x01;
    style.lineSpacing = (settings >> 5) & 0x03;
    const QRect rect = rects[(settings >> 1) & 0x07];
    const testing::FixedMetrics metrics(settings & 0x80 ? 1 : 10);

    const Layout layout = layoutHtml(text, rect, style, metrics);
    const QString broken = testing::checkLayoutInvariants(text, style, layout);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "broken layout invariant: %s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
