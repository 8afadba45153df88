// Writes the fuzzer's seed corpus: player records as we save them, and truncated and
// bit-flipped copies, which reach the reader's error paths from realistic streams.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "progression/PlayerDataFile.h"

namespace {

// Binary mode keeps the bytes exactly as given, and a file of the same name from an earlier run is
// replaced.
void Write(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<Profile::PlayerData> Records() {
    // Begins with one default record, so the five car counts below make six records in all.
    std::vector<Profile::PlayerData> records(1);
    for (int cars : {1, 3, 4, 9, 40}) {
        Profile::PlayerData d;
        d.IsTutoriaralDone = cars % 2 == 1;
        d.CurrentRecordValue = cars * 100;
        d.InGameCurrency = cars * 7;
        for (int i = 0; i < cars; ++i) {
            // The third car's id is 155 characters long, more than the 127 that a single length
            // byte can express in the format, so records with three or more cars also hold a
            // longer length prefix.
            const std::string id = "Car_" + std::to_string(i) + (i == 2 ? std::string(150, 'x') : "");
            d.UnlockedCars.Add(id);
            d.UnlockedCarsList.Add(id);
        }
        // The record with four cars keeps the default CurrentCar.
        if (cars != 4) d.CurrentCar = "Car_0";
        records.push_back(d);
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nrbf-seedgen OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // A fixed seed makes each run draw the same cuts and flips.
    std::mt19937 rng(1);
    int n = 0;
    for (const Profile::PlayerData& record : Records()) {
        const std::vector<uint8_t> whole = Profile::Encode(record);
        const std::string base = "record" + std::to_string(n++);
        Write(dir, base, whole);
        for (int cut = 0; cut < 4; ++cut) {
            // The length kept is between 0 and one byte less than the whole, so a cut is a real
            // truncation and may even be empty.
            Write(dir, base + "-cut" + std::to_string(cut),
                  std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(rng() % whole.size())));
        }
        for (int flip = 0; flip < 8; ++flip) {
            std::vector<uint8_t> flipped = whole;
            // Makes one, two or three flips in turn: copy 0 gets one, copy 2 three, copy 3 one
            // again.
            for (int bits = 0; bits <= flip % 3; ++bits) flipped[rng() % flipped.size()] ^= uint8_t(1u << (rng() % 8));
            Write(dir, base + "-flip" + std::to_string(flip), flipped);
        }
    }
    return 0;
}
