// DDS block decode rate of PX_DDS's decoder, in megapixels per second, against the rate at which
// the same number of output bytes is merely written (a memset of the decoded pictures' size),
// timed in the same run. Not a test: run it through tests/modules/graphic/run_dds_benchmark.sh
// <build tree>, which also times ImageMagick decoding the formats it reads and prints the ratios.
// Alone: graphic_dds_benchmark.exe <file.dds>... prints one "<file> <megapixels> <decode MP/s>
// <memset MP/s>" line each.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "modules/graphic/PX_DDS/DdsDecoder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `work` until a second has passed (at least three times); answers rounds per second.
template <typename Work> double RoundsPerSecond(Work work)
{
    int rounds = 0;
    double seconds = 0;
    const Clock::time_point start = Clock::now();
    while (seconds < 1.0 || rounds < 3) {
        if (!work())
            return 0;
        ++rounds;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return rounds / seconds;
}

volatile std::uint8_t g_sink;

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto first = zrx::graphic::dds::DecodeDds(file);
        if (!first) {
            std::fprintf(stderr, "cannot decode %s\n", argv[i]);
            return 1;
        }
        double megapixels = 0;
        for (const auto& picture : first->pictures)
            megapixels += static_cast<double>(picture.width) * picture.height / 1e6;

        const double decodes = RoundsPerSecond([&] { return zrx::graphic::dds::DecodeDds(file).has_value(); });
        // The baselines write the decoded pictures' bytes: into one buffer kept between rounds,
        // and into a fresh one each round, as the decoder's pictures are.
        const std::size_t bytes = static_cast<std::size_t>(megapixels * 1e6 + 0.5) * 4;
        std::vector<std::uint8_t> kept(bytes, 0);
        const double fills = RoundsPerSecond([&] {
            std::memset(kept.data(), 0x5A, kept.size());
            g_sink = kept[kept.size() / 2];
            return true;
        });
        const double freshFills = RoundsPerSecond([&] {
            std::vector<std::uint8_t> out(bytes, 0);
            std::memset(out.data(), 0x5A, out.size());
            g_sink = out[out.size() / 2];
            return true;
        });
        std::printf("%s %.3f %.2f %.2f %.2f\n", argv[i], megapixels, megapixels * decodes, megapixels * fills,
                    megapixels * freshFills);
    }
    return 0;
}
