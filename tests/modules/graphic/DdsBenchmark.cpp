// DDS block decode rate of PX_DDS's decoder, in megapixels per second. Not a test: run it
// through tests/modules/graphic/run_dds_benchmark.sh <build tree>, which also times ImageMagick
// decoding the same files in the same run and prints the ratios.
// Alone: graphic_dds_benchmark.exe <file.dds>... prints one "<file> <megapixels> <MP/s>" line each.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "modules/graphic/PX_DDS/DdsDecoder.h"

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        double megapixels = 0;
        int rounds = 0;
        const Clock::time_point start = Clock::now();
        double seconds = 0;
        // Enough rounds for a second of work, so timer resolution does not matter.
        while (seconds < 1.0 || rounds < 3) {
            const auto decoded = zrx::graphic::dds::DecodeDds(file);
            if (!decoded) {
                std::fprintf(stderr, "cannot decode %s\n", argv[i]);
                return 1;
            }
            megapixels = 0;
            for (const auto& picture : decoded->pictures)
                megapixels += static_cast<double>(picture.width) * picture.height / 1e6;
            ++rounds;
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::printf("%s %.3f %.2f\n", argv[i], megapixels, megapixels * rounds / seconds);
    }
    return 0;
}
