#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Without libFuzzer (a GCC build), the fuzz target still runs: over every file of the folders or
// files named on the command line, once each, so the committed corpus is a regression test.
int main (int argc, char** argv)
{
    namespace fs = std::filesystem;
    int inputs = 0;

    auto run = [&inputs] (const fs::path& file)
    {
        std::ifstream stream (file, std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (stream)),
                                       std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput (reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
        ++inputs;
    };

    for (int i = 1; i < argc; ++i)
    {
        const fs::path path (argv[i]);

        if (fs::is_directory (path))
        {
            for (const auto& entry : fs::directory_iterator (path))
                if (entry.is_regular_file())
                    run (entry.path());
        }
        else
        {
            run (path);
        }
    }

    std::printf ("%d inputs ran without a fault\n", inputs);
    return inputs > 0 ? 0 : 1;
}
