/*
 * Builds the traffic source from the settings: DAHDI links when asked for, otherwise one line
 * source, a replayed capture or generated calls, wrapped together with one alarm source per board.
 * The DAHDI branch returns first, so the capture, the call settings and the alarm rate have no
 * effect there. Whichever sources are built get the same start time.
 */
#include "quindarel/DefaultTraffic.h"

#include <QtDebug>

#include "quindarel/LineOptions.h"
#include "quindarel/LineWithAlarms.h"
#include "quindarel/dahdi/DahdiSystem.h"
#include "quindarel/dahdi/DahdiTraffic.h"
#include "quindarel/r2/LineTraffic.h"

namespace quindarel {
namespace {

// Gives each card its own seed: with seed 0, cards 1 and 2 get 7919 and 15838. The ULL factor
// makes the arithmetic 64-bit and unsigned, so overflow wraps.
uint64_t linkSeed(uint32_t seed, int card) {
    return seed * 0x100000001b3ULL + static_cast<uint64_t>(card) * 7919;
}

}  // namespace

std::unique_ptr<TrafficSource> makeTraffic(const Settings& settings, int64_t startMs,
                                           QStringList* badKeys,
                                           std::shared_ptr<dahdi::DahdiSystem> dahdiSystem) {
    if (settings.dahdi) {
        if (!dahdiSystem) {
            dahdiSystem = dahdi::kernelSystem();
        }
        return std::make_unique<dahdi::DahdiTraffic>(std::move(dahdiSystem), settings.dahdiLinks,
                                                     startMs);
    }
    std::unique_ptr<TrafficSource> line;
    if (!settings.capture.isEmpty()) {
        line = r2::makeCaptureReplay(settings.capture, startMs);
        if (!line) {
            qWarning().noquote() << QStringLiteral(
                                        "quindarel: valor inválido \"%1\" para a chave "
                                        "\"capture\": o arquivo não pôde ser lido; usando o "
                                        "padrão, chamadas geradas")
                                        .arg(settings.capture);
            if (badKeys != nullptr) {
                *badKeys << QStringLiteral("capture");
            }
        }
    }
    // Still null both when no capture is named and when the named one could not be read.
    if (!line) {
        line = r2::makeLineTraffic(lineOptions(settings), startMs);
    }
    std::vector<LinkAlarms> links;
    for (int card = 1; card <= settings.boards; ++card) {
        links.emplace_back(card, settings.alarmsPerHour, linkSeed(settings.seed, card), startMs);
    }
    return std::make_unique<LineWithAlarms>(std::move(line), std::move(links));
}

}  // namespace quindarel
