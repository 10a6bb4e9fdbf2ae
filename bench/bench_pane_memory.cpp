// Resident bytes per status line after 1 and 10 million lines, beside the bytes of the
// lines' own text (one byte a character in the pane's single-byte code page).
#include <QApplication>

#include "bench/support/BenchWindow.h"
#include "bench/support/EventMix.h"
#include "bench/support/Measure.h"

int main(int argc, char** argv) {
    using namespace calllog;
    QApplication app(argc, argv);
    BenchWindow window;
    LogLines& status = window.form().statusLog();
    status.clear();
    const EventMix mix(1 << 20, 7);

    const std::size_t before = residentBytes();
    std::size_t fired = 0;
    for (const qsizetype target : {qsizetype{1'000'000}, qsizetype{10'000'000}}) {
        while (status.size() < target) {
            mix.fire(window.events(), fired, 1000);
            fired += 1000;
        }
        BenchWindow::processEvents();
        const std::size_t resident = residentBytes() - before;
        double textBytes = 0;
        const qsizetype count = status.size();
        for (qsizetype i = 0; i < count; ++i) {
            textBytes += static_cast<double>(status.line(i).size());
        }
        const auto lines = static_cast<double>(count);
        const char* const at = target == 1'000'000 ? "1M" : "10M";
        const double perLine = static_cast<double>(resident) / lines;
        const double textPerLine = textBytes / lines;
        printFigure(std::string("pane_bytes_per_line_at_") + at, perLine);
        printFigure(std::string("text_bytes_per_line_at_") + at, textPerLine);
        printFigure(std::string("pane_bytes_over_allowance_at_") + at,
                    perLine / (1.5 * textPerLine + 16));
    }
    return 0;
}
