// Makes every sound of the game from code, the same bytes on every run:
//   lr_soundgen <output folder>
// writes mono 16-bit WAV files at 44.1 kHz. Effects are built from
// oscillators, filtered noise and envelopes (every sound starts and ends at
// silence, so nothing clicks); the loops (engines, the whoosh, the music)
// wrap their tails around so the end runs into the start without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;

using Buffer = std::vector<float>;

// A small fixed generator: the noise is part of the sound, so it never changes.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// One-pole low-pass; cutoff in Hz may change per sample.
struct LowPass {
    float y = 0;
    float Step(float x, double cutoff) {
        const double a = 1.0 - std::exp(-kTau * cutoff / kRate);
        y += static_cast<float>(a * (x - y));
        return y;
    }
};

// State-variable band-pass.
struct BandPass {
    double low = 0, band = 0;
    float Step(float x, double centre, double q) {
        const double f = 2 * std::sin(kPi * std::min(centre, kRate / 6.0) / kRate);
        low += f * band;
        const double high = x - low - band / q;
        band += f * high;
        return static_cast<float>(band);
    }
};

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Attack and release at both ends (milliseconds) so a one-shot never clicks.
void Fade(Buffer& b, double attackMs, double releaseMs) {
    const int a = std::min<int>(Samples(attackMs / 1000), static_cast<int>(b.size()));
    const int r = std::min<int>(Samples(releaseMs / 1000), static_cast<int>(b.size()));
    for (int i = 0; i < a; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / a));
    for (int i = 0; i < r; ++i) b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / r));
}

void Normalise(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : b) v *= peak / m;
}

// A fixed stretch of noise for loops (filtered over it twice, it wraps cleanly).
Buffer NoiseLoop(int length, uint32_t seed) {
    Buffer b(length);
    Noise n(seed);
    for (float& v : b) v = n.Next();
    return b;
}

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// ---- the effects ----

// A running engine: firing pulses at a rate tied to the base note, a few
// harmonics and a rough low rumble. One second; every partial is a whole
// number of hertz, so the loop is seamless.
Buffer EngineHum(double base, double firing, double roughness, uint32_t seed) {
    Buffer b(kRate);
    const Buffer noise = NoiseLoop(kRate, seed);
    LowPass rumble;
    // The same noise filtered twice: the second pass starts where a loop of
    // it would, so its end runs into its start.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kRate; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double v = 0;
            for (int h = 1; h <= 6; ++h) v += std::sin(kTau * base * h * t + h * 0.7) / (h * 0.9);
            const double pulse = 0.6 + 0.4 * std::pow(0.5 + 0.5 * std::sin(kTau * firing * t), 3);
            const float r = rumble.Step(noise[i], base * 3);
            if (pass == 1) b[i] = static_cast<float>(v * pulse * 0.35 + r * roughness);
        }
    Normalise(b, 0.6f);
    return b;
}

// Air rushing past while in the air: band-passed noise swelling twice a
// loop (1.5 s, the swell is periodic in it).
Buffer Whoosh() {
    const int len = Samples(1.5);
    Buffer b(len);
    const Buffer noise = NoiseLoop(len, 7);
    BandPass bp;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / len;
            const double swell = 0.55 + 0.45 * std::sin(kTau * 2 * t);
            const float v = bp.Step(noise[i], 500 + 700 * swell, 1.2);
            if (pass == 1) b[i] = static_cast<float>(v * swell);
        }
    Normalise(b, 0.5f);
    return b;
}

// The hook line snapping taut: a sharp tick and a falling twang.
Buffer HookSnap() {
    const int len = Samples(0.28);
    Buffer b(len);
    Noise n(11);
    double phase = 0;
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 600 + 1400 * std::exp(-t * 25);
        phase += kTau * f / kRate;
        const double twang = std::sin(phase) * std::exp(-t * 14);
        const double tick = n.Next() * std::exp(-t * 220);
        b[i] = static_cast<float>(twang * 0.7 + tick * 0.6);
    }
    Fade(b, 1, 30);
    Normalise(b, 0.8f);
    return b;
}

// Feet on a car roof: a falling low thud and a short dull knock.
Buffer LandingThump() {
    const int len = Samples(0.35);
    Buffer b(len);
    Noise n(13);
    LowPass lp;
    double phase = 0;
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTau * (45 + 55 * std::exp(-t * 18)) / kRate;
        const double thud = std::sin(phase) * std::exp(-t * 11);
        const double knock = lp.Step(n.Next(), 900) * std::exp(-t * 40);
        b[i] = static_cast<float>(thud + knock * 2.5);
    }
    Fade(b, 2, 60);
    Normalise(b, 0.9f);
    return b;
}

// Two cars meeting: a boom, crunching metal and a tail of falling debris.
Buffer Crash() {
    const int len = Samples(1.1);
    Buffer b(len);
    Noise n(17);
    LowPass body, debris;
    BandPass metal;
    double phase = 0;
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTau * (38 + 50 * std::exp(-t * 8)) / kRate;
        const double boom = std::sin(phase) * std::exp(-t * 5);
        const double crunch = body.Step(n.Next(), 2500 * std::exp(-t * 2) + 200) * std::exp(-t * 4.5);
        const double ring = metal.Step(n.Next(), 1800, 12) * std::exp(-t * 6);
        const double rattle = debris.Step(n.Next(), 4000) * (0.5 + 0.5 * std::sin(kTau * 23 * t)) * std::exp(-t * 3);
        b[i] = static_cast<float>(boom * 0.9 + crunch * 1.6 + ring * 0.8 + rattle * 0.4);
    }
    Fade(b, 1, 150);
    Normalise(b, 0.95f);
    return b;
}

// A light obstacle knocked flying: a hollow crack with a couple of bounces.
Buffer ObstacleSmash() {
    const int len = Samples(0.55);
    Buffer b(len);
    Noise n(19);
    BandPass crack;
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = std::exp(-t * 30);
        for (double hit : {0.16, 0.3}) env += t > hit ? 0.35 * std::exp(-(t - hit) * 45) : 0;
        b[i] = crack.Step(n.Next(), 1100, 3) * static_cast<float>(env);
    }
    Fade(b, 1, 60);
    Normalise(b, 0.85f);
    return b;
}

// Something that does not give: inharmonic partials of struck steel.
Buffer Clang() {
    const int len = Samples(0.95);
    Buffer b(len);
    Noise n(23);
    const double partials[][3] = {{523, 1.0, 4}, {1391, 0.6, 6}, {2437, 0.4, 8}, {3311, 0.25, 11}, {4650, 0.15, 15}};
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (const auto& p : partials) v += p[1] * std::sin(kTau * p[0] * t) * std::exp(-t * p[2]);
        v += n.Next() * 0.4 * std::exp(-t * 150);
        b[i] = static_cast<float>(v);
    }
    Fade(b, 1, 120);
    Normalise(b, 0.8f);
    return b;
}

// Tapping a car that is still locked: two short low buzzes.
Buffer LockedBuzz() {
    const int len = Samples(0.32);
    Buffer b(len);
    LowPass lp;
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const bool on = t < 0.12 || (t > 0.17 && t < 0.29);
        const double local = t < 0.15 ? t : t - 0.17;
        const double gate = on ? std::min(1.0, std::min(local, (t < 0.15 ? 0.12 : 0.12) - local) / 0.008) : 0.0;
        const double square = std::sin(kTau * 110 * t) > 0 ? 1.0 : -1.0;
        b[i] = lp.Step(static_cast<float>(square * std::max(gate, 0.0)), 1600);
    }
    Fade(b, 1, 10);
    Normalise(b, 0.6f);
    return b;
}

// A bell-like note added into a buffer (wrapping around when `wrap`).
void Bell(Buffer& b, double start, double note, double length, double gain, bool wrap = false) {
    const double f = Midi(note);
    const int s0 = Samples(start);
    const int n = Samples(length);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 3.2 / length) * std::min(1.0, (n - i) / 400.0);
        const double v = std::sin(kTau * f * t) + 0.35 * std::sin(kTau * 2 * f * t) * std::exp(-t * 6) +
                         0.12 * std::sin(kTau * 3.01 * f * t) * std::exp(-t * 9);
        int at = s0 + i;
        if (wrap) at %= static_cast<int>(b.size());
        else if (at >= static_cast<int>(b.size())) break;
        b[at] += static_cast<float>(v * env * gain);
    }
}

// Stolen: a rising major arpeggio ending on a held octave.
Buffer StealJingle() {
    Buffer b(Samples(1.1));
    const double notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) Bell(b, 0.09 * k, notes[k], k == 3 ? 0.95 : 0.4, k == 3 ? 0.9 : 0.6);
    Bell(b, 0.27, 88, 0.8, 0.25);
    Fade(b, 1, 80);
    Normalise(b, 0.75f);
    return b;
}

// Missed: a falling minor figure, softer and slower.
Buffer MissJingle() {
    Buffer b(Samples(1.2));
    const double notes[] = {67, 63, 60, 55};
    for (int k = 0; k < 4; ++k) Bell(b, 0.16 * k, notes[k], k == 3 ? 0.9 : 0.35, 0.6);
    Fade(b, 1, 100);
    Normalise(b, 0.65f);
    return b;
}

// A soft UI tick.
Buffer Click() {
    const int len = Samples(0.06);
    Buffer b(len);
    for (int i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = static_cast<float>(std::sin(kTau * 1900 * t) * std::exp(-t * 90) + 0.3 * std::sin(kTau * 3800 * t) * std::exp(-t * 160));
    }
    Fade(b, 0.5, 10);
    Normalise(b, 0.5f);
    return b;
}

// ---- the music ----

// Warm pad: a few detuned saws through a low-pass, slow attack and release.
void Pad(Buffer& b, double start, double length, const std::vector<double>& chord, double gain) {
    const int s0 = Samples(start), n = Samples(length + 0.6);
    LowPass lp;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.35) * (t > length ? std::exp(-(t - length) * 8) : 1.0);
        double v = 0;
        for (double note : chord)
            for (double detune : {-0.08, 0.08}) {
                const double ph = std::fmod(Midi(note + detune) * t, 1.0);
                v += (2 * ph - 1) * 0.5;
            }
        const float f = lp.Step(static_cast<float>(v), 1200);
        b[(s0 + i) % b.size()] += static_cast<float>(f * env * gain);
    }
}

void Pluck(Buffer& b, double start, double note, double length, double gain) {
    const int s0 = Samples(start), n = Samples(length);
    const double f = Midi(note);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * 9) * std::min(1.0, (n - i) / 300.0);
        const double v = std::sin(kTau * f * t + 0.8 * std::sin(kTau * 2 * f * t) * std::exp(-t * 12));
        b[(s0 + i) % b.size()] += static_cast<float>(v * env * gain);
    }
}

void Bass(Buffer& b, double start, double note, double length, double gain) {
    const int s0 = Samples(start), n = Samples(length);
    const double f = Midi(note);
    LowPass lp;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.005) * std::exp(-t * 2.5) * std::min(1.0, (n - i) / 300.0);
        const double ph = std::fmod(f * t, 1.0);
        const float v = lp.Step(static_cast<float>(2 * ph - 1), 300 + 900 * std::exp(-t * 14));
        b[(s0 + i) % b.size()] += static_cast<float>(v * env * gain);
    }
}

void Kick(Buffer& b, double start, double gain) {
    const int s0 = Samples(start), n = Samples(0.25);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTau * (50 + 110 * std::exp(-t * 35)) / kRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t * 14) * std::min(1.0, (n - i) / 200.0);
        b[(s0 + i) % b.size()] += static_cast<float>(std::sin(phase) * env * gain);
    }
}

void Hat(Buffer& b, double start, double gain, Noise& noise) {
    const int s0 = Samples(start), n = Samples(0.05);
    float prev = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float x = noise.Next();
        const float high = x - prev;  // a crude high-pass: hiss, not thump
        prev = x;
        const double env = std::min(1.0, t / 0.001) * std::exp(-t * 80);
        b[(s0 + i) % b.size()] += static_cast<float>(high * env * gain);
    }
}

// The menu: slow, calm chords (C - Am - F - G) with a soft arpeggio; 4 bars at 90 bpm.
Buffer MenuMusic() {
    const double beat = 60.0 / 90;
    Buffer b(Samples(16 * beat));
    const std::vector<std::vector<double>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        Pad(b, bar * 4 * beat, 4 * beat - 0.2, chords[bar], 0.18);
        Bass(b, bar * 4 * beat, chords[bar][0] - 24, 3.5 * beat, 0.35);
        for (int k = 0; k < 8; ++k) {
            const double note = chords[bar][k % 3] + (k >= 3 && k < 6 ? 12 : 0);
            Pluck(b, (bar * 4 + k * 0.5) * beat, note + 12, 0.45, 0.16);
        }
    }
    Normalise(b, 0.7f);
    return b;
}

// The run: driving four-on-the-floor, eighth-note bass and a lead riff
// (Am - F - C - G); 4 bars at 128 bpm.
Buffer RunMusic() {
    const double beat = 60.0 / 128;
    Buffer b(Samples(16 * beat));
    Noise noise(29);
    const double roots[] = {45, 41, 48, 43};
    const double riff[] = {69, 72, 76, 72, 74, 72, 69, 67};
    for (int bar = 0; bar < 4; ++bar) {
        for (int q = 0; q < 4; ++q) {
            const double t = (bar * 4 + q) * beat;
            Kick(b, t, 0.8);
            Hat(b, t + beat / 2, 0.25, noise);
        }
        for (int e = 0; e < 8; ++e) Bass(b, (bar * 4 + e * 0.5) * beat, roots[bar] + (e % 2 ? 12 : 0), 0.45 * beat, 0.4);
        Pad(b, bar * 4 * beat, 4 * beat - 0.15, {roots[bar] + 24, roots[bar] + 28 - (bar == 0 ? 1 : 0), roots[bar] + 31}, 0.09);
        for (int e = 0; e < 8; ++e)
            if (e != 3 && e != 7) Pluck(b, (bar * 4 + e * 0.5) * beat, riff[e] + (bar == 3 ? -2 : 0), 0.3, 0.14);
    }
    Normalise(b, 0.75f);
    return b;
}

bool Write(const std::filesystem::path& path, const Buffer& b) {
    std::ofstream o(path, std::ios::binary);
    if (!o) return false;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const uint32_t data = static_cast<uint32_t>(b.size() * 2);
    o.write("RIFF", 4);
    put(36 + data, 4);
    o.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    o.write("data", 4);
    put(data, 4);
    for (float v : b) {
        const float c = std::clamp(v, -1.0f, 1.0f);
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))), 2);
    }
    return static_cast<bool>(o);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lr_soundgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::pair<const char*, Buffer> sounds[] = {
        {"engine_small", EngineHum(62, 31, 0.25, 3)},
        {"engine_muscle", EngineHum(44, 22, 0.5, 5)},
        {"engine_heavy", EngineHum(33, 11, 0.4, 9)},
        {"whoosh", Whoosh()},
        {"hook_snap", HookSnap()},
        {"landing_thump", LandingThump()},
        {"crash", Crash()},
        {"obstacle_smash", ObstacleSmash()},
        {"clang", Clang()},
        {"locked_buzz", LockedBuzz()},
        {"steal_jingle", StealJingle()},
        {"miss_jingle", MissJingle()},
        {"click", Click()},
        {"music_menu", MenuMusic()},
        {"music_run", RunMusic()},
    };
    for (const auto& [name, buffer] : sounds)
        if (!Write(out / (std::string(name) + ".wav"), buffer)) {
            std::fprintf(stderr, "lr_soundgen: cannot write %s\n", (out / name).c_str());
            return 1;
        }
    return 0;
}
