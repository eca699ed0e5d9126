#include "check/ConsoleProgress.h"

#include <unistd.h>

namespace {
constexpr int BarWidth = 30;
}

ConsoleProgress::Style ConsoleProgress::styleFor(std::FILE* out) {
    return ::isatty(::fileno(out)) ? Style::Bar : Style::Lines;
}

void ConsoleProgress::begin(const QString& what, int total) {
    what_ = what;
    active_ = true;
    total_ = total;
    done_ = 0;
    current_.clear();
    if (style_ == Style::Bar)
        drawBar();
    else if (style_ == Style::Lines && total_ < 0)
        std::fprintf(out_, "%s\n", what_.toUtf8().constData());
    else if (style_ == Style::Lines)
        std::fprintf(out_, "%s: %d tabulek\n", what_.toUtf8().constData(), total_);
    std::fflush(out_);
}

void ConsoleProgress::table(const QString& name) {
    // The service names a table when it starts on it: the one before is done.
    done_ = total_ < 0 ? done_ + 1 : qMin(done_ + 1, total_);
    current_ = name;
    if (style_ == Style::Bar)
        drawBar();
    else if (style_ == Style::Lines && total_ < 0)
        std::fprintf(out_, "%s: tabulka %d %s\n", what_.toUtf8().constData(), done_,
                     name.toUtf8().constData());
    else if (style_ == Style::Lines)
        std::fprintf(out_, "%s: tabulka %d/%d %s\n", what_.toUtf8().constData(), done_, total_,
                     name.toUtf8().constData());
    std::fflush(out_);
}

void ConsoleProgress::finish(int tables) {
    if (!active_)
        return;
    if (tables >= 0)
        done_ = tables;
    else if (total_ >= 0)
        done_ = total_;
    if (total_ >= 0)
        total_ = qMax(total_, done_);
    current_.clear();
    if (style_ == Style::Lines && total_ < 0)
        std::fprintf(out_, "%s: hotovo, tabulek %d\n", what_.toUtf8().constData(), done_);
    else if (style_ == Style::Lines)
        std::fprintf(out_, "%s: hotovo, tabulek %d/%d\n", what_.toUtf8().constData(), done_,
                     total_);
    end();
}

void ConsoleProgress::end() {
    if (!active_)
        return;
    active_ = false;
    // The table being worked on stays unfinished in the bar.
    if (style_ == Style::Bar) {
        drawBar();
        std::fputc('\n', out_);
    }
    current_.clear();
    std::fflush(out_);
}

void ConsoleProgress::drawBar() {
    if (total_ < 0) {
        // No bar without a total: how many tables so far, and which.
        if (!active_ || current_.isEmpty()) {
            std::fprintf(out_, "\r%s: tabulek %d\033[K", what_.toUtf8().constData(), done_);
            return;
        }
        std::fprintf(out_, "\r%s: tabulka %d %s\033[K", what_.toUtf8().constData(), done_,
                     current_.toUtf8().constData());
        return;
    }
    // The table being written is not done yet.
    const int finished = current_.isEmpty() ? done_ : done_ - 1;
    const int percent = total_ > 0 ? finished * 100 / total_ : 100;
    const int filled = total_ > 0 ? finished * BarWidth / total_ : BarWidth;
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('.'));
    // Clear to the end of the line: a shorter table name must not leave the
    // tail of a longer one behind.
    std::fprintf(out_, "\r%s [%s] %3d %% %s\033[K", what_.toUtf8().constData(),
                 bar.toUtf8().constData(), percent, current_.toUtf8().constData());
}
