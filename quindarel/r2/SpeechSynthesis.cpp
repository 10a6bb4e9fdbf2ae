#include "quindarel/r2/SpeechSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <espeak-ng/speak_lib.h>
#include <samplerate.h>
#include <spandsp.h>

#include "quindarel/r2/R2Line.h"

namespace quindarel::r2 {

namespace {

constexpr const char* kPhrases[] = {
    "Alô, bom dia.",
    "Quem fala, por favor?",
    "Aqui é do escritório de contabilidade.",
    "Eu queria falar com o senhor Antônio.",
    "Ele saiu para almoçar, volta às duas.",
    "Pode deixar um recado?",
    "Diga que a nota fiscal já foi enviada.",
    "Certo, eu anoto aqui.",
    "Qual é o número do pedido?",
    "É quatro, sete, oito, dois, um.",
    "O caminhão chega amanhã de manhã.",
    "Não, a entrega ficou para sexta-feira.",
    "Tudo bem, sem problema.",
    "Pode repetir, a ligação está ruim.",
    "Estou ouvindo, pode falar.",
    "A reunião foi remarcada para terça.",
    "Ah, entendi, obrigado pelo aviso.",
    "O sistema está fora do ar desde cedo.",
    "Vou verificar e retorno a ligação.",
    "Está chovendo muito por aqui.",
    "Hum, deixa eu ver.",
    "Sim, claro.",
    "Então combinado.",
    "Obrigado, até logo.",
};
constexpr int kPhraseCount = static_cast<int>(sizeof kPhrases / sizeof kPhrases[0]);

struct Voice {
    const char* name;
    int pitch;
    int range;
    int rate;
};
// A lower man's voice and a higher, quicker woman's voice.
constexpr Voice kVoiceSettings[kSpeechVoices] = {{"pt-br+m3", 35, 40, 160},
                                                 {"pt-br+f2", 70, 60, 180}};

// Where the synthesis callback puts its samples.
std::vector<int16_t>* gTarget = nullptr;

int collectInto(short* samples, int count, espeak_EVENT* /*events*/) {
    if (samples != nullptr && count > 0 && gTarget != nullptr) {
        gTarget->insert(gTarget->end(), samples, samples + count);
    }
    return 0;
}

std::vector<float> resampled(const std::vector<int16_t>& in, int rate) {
    std::vector<float> input(in.size());
    src_short_to_float_array(in.data(), input.data(), static_cast<int>(in.size()));
    const double ratio = double{kSampleRate} / rate;
    std::vector<float> output(static_cast<std::size_t>(std::ceil(in.size() * ratio)) + 64);
    SRC_DATA data{};
    data.data_in = input.data();
    data.input_frames = static_cast<long>(input.size());
    data.data_out = output.data();
    data.output_frames = static_cast<long>(output.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_FASTEST, 1) != 0) {
        return {};
    }
    output.resize(static_cast<std::size_t>(data.output_frames_gen));
    return output;
}

// Gain that brings the active part of a phrase (its 20 ms frames within 35 dB of the
// loudest) to `dbm0`; G.711's 0 dBm0 sine peaks 3.14 dB below full scale.
double gainFor(const std::vector<float>& x, double dbm0) {
    constexpr std::size_t kFrame = 160;
    std::vector<double> frames;
    for (std::size_t at = 0; at + kFrame <= x.size(); at += kFrame) {
        double sum = 0;
        for (std::size_t i = at; i < at + kFrame; ++i) {
            sum += double{x[i]} * x[i];
        }
        frames.push_back(sum / kFrame);
    }
    if (frames.empty()) {
        return 0;
    }
    const double loudest = *std::max_element(frames.begin(), frames.end());
    double sum = 0;
    int active = 0;
    for (double f : frames) {
        if (f > loudest * 3.16e-4) {
            sum += f;
            ++active;
        }
    }
    if (active == 0 || sum <= 0) {
        return 0;
    }
    const double targetRms = std::pow(10.0, (dbm0 - DBM0_MAX_POWER) / 20.0);  // of full scale 1
    return targetRms / std::sqrt(sum / active);
}

std::vector<uint8_t> toAlaw(const std::vector<float>& x, double gain) {
    std::vector<uint8_t> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long sample = std::lround(double{x[i]} * gain * 32767.0);
        out[i] = linear_to_alaw(static_cast<int16_t>(std::clamp(sample, -32768L, 32767L)));
    }
    return out;
}

// A phrase's samples without the silence espeak-ng leaves before and after it: the
// conversation decides the pauses.
std::vector<float> trimmed(std::vector<float> x) {
    constexpr float kQuiet = 0.003F;  // about -50 dB of full scale
    const auto loud = [](float v) { return std::abs(v) > kQuiet; };
    const auto first = std::find_if(x.begin(), x.end(), loud);
    const auto last = std::find_if(x.rbegin(), x.rend(), loud).base();
    if (first >= last) {
        return {};
    }
    return {first, last};
}

// espeak-ng cannot be shut down and started again reliably: it is started once for the
// process and left running.
int startedEspeak() {
    static const int rate = [] {
        const int r =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r > 0) {
            espeak_SetSynthCallback(collectInto);
        }
        return r;
    }();
    return rate;
}

}  // namespace

int speechPhraseCount() {
    return kPhraseCount;
}

const char* speechPhrase(int phrase) {
    return kPhrases[phrase];
}

SpeechClips synthesiseSpeech() {
    SpeechClips clips;
    for (auto& voice : clips) {
        for (auto& level : voice) {
            level.resize(kPhraseCount);
        }
    }
    const int rate = startedEspeak();
    if (rate <= 0) {
        return clips;
    }
    for (int voice = 0; voice < kSpeechVoices; ++voice) {
        const Voice& v = kVoiceSettings[voice];
        if (espeak_SetVoiceByName(v.name) != EE_OK) {
            continue;
        }
        espeak_SetParameter(espeakPITCH, v.pitch, 0);
        espeak_SetParameter(espeakRANGE, v.range, 0);
        espeak_SetParameter(espeakRATE, v.rate, 0);
        for (int phrase = 0; phrase < kPhraseCount; ++phrase) {
            std::vector<int16_t> samples;
            gTarget = &samples;
            const char* text = kPhrases[phrase];
            espeak_Synth(text, std::strlen(text) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                         nullptr, nullptr);
            gTarget = nullptr;
            const std::vector<float> line = trimmed(resampled(samples, rate));
            for (int level = 0; level < kSpeechLevels; ++level) {
                clips[voice][level][static_cast<std::size_t>(phrase)] =
                    toAlaw(line, gainFor(line, kSpeechLevelDbm0[level]));
            }
        }
    }
    return clips;
}

uint64_t speechRecipeKey() {
    // Changed by hand whenever the processing changes (resampler, trimming, level measure).
    std::string recipe = "speech 1;";
    const char* dataPath = nullptr;
    recipe += espeak_Info(&dataPath);
    // Appended piece by piece onto the one string: no temporaries joined in front of it.
    for (const Voice& v : kVoiceSettings) {
        recipe.append(";").append(v.name);
        for (const int setting : {v.pitch, v.range, v.rate}) {
            recipe.append(",").append(std::to_string(setting));
        }
    }
    for (const double level : kSpeechLevelDbm0) {
        recipe.append(";").append(std::to_string(level));
    }
    for (const char* phrase : kPhrases) {
        recipe.append(";").append(phrase);
    }
    uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (const char c : recipe) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace quindarel::r2
