// Plays fixed workloads on the built Vexlor.vst3 through JUCE's VST3 hosting, on the engine alone and
// on peer instruments through JUCE's LV2 hosting, in interleaved rounds, and prints what each costs.
// Run bench/run.sh, or see --help.

#include "AvxDirtier.h"
#include "EngineInstrument.h"
#include "HostedInstrument.h"
#include "ResultTable.h"
#include "ThreadCpuClock.h"
#include "Vst3ProcessInstrument.h"
#include "WorkloadPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace
{
// Printed to stderr whenever parse rejects the command line.
constexpr const char* usage =
    "usage: vexlor_host_bench [--rounds N] [--seconds S] [--rate HZ] [--block N]\n"
    "                         [--workloads default,heavy,ladder24,ladder12,svf,comb,vocal,arp,idle]\n"
    "                         [--dirty-avx] [--vexlor PATH.vst3] [--lv2 URI]... [--no-peers]\n"
    "                         [--engine-only]   (the engine alone, no host and no peers: for profiling)\n";

// These names label table rows and pick the reference instrument, and ResultTable matches them by
// exact string, so every use must go through these constants.
constexpr const char* engineName = "Vexlor engine";
constexpr const char* hostedName = "Vexlor VST3";
constexpr const char* directName = "Vexlor VST3 process()";

// With workloads left empty, every workload runs; peers starts with one LV2 URI that --lv2 or
// --no-peers replaces.
struct Options
{
    int rounds = 5;
    double seconds = 10.0;
    double sampleRate = 48000.0;
    int blockSize = 256;
    juce::StringArray workloads;
    bool dirtyAvx = false;
    bool engineOnly = false;
    juce::String vexlor = VEXLOR_VST3_BUNDLE;
    juce::StringArray peers{"http://synthv1.sourceforge.net/lv2"};
};

// Returns false on any unrecognised argument, and also when an option that needs a value comes
// last. That is because hasValue is then false and the argument falls through to the final else.
// Numbers are clamped, not rejected: text that does not parse reads as 0, so "--rounds x" gives 1
// round and "--block x" gives 1.
bool parse (int argc, char** argv, Options& options)
{
    // The first --lv2 clears the default peer list and later ones append, so "--lv2 A --lv2 B"
    // plays A and B but not the default. After --no-peers, a later --lv2 appends to the empty
    // list.
    bool peersGiven = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;

        if (arg == "--rounds" && hasValue)
            options.rounds = std::max (1, juce::String (argv[++i]).getIntValue());
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::max (0.1, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--rate" && hasValue)
            options.sampleRate = juce::jlimit (8000.0, 384000.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--block" && hasValue)
            options.blockSize = juce::jlimit (1, 8192, juce::String (argv[++i]).getIntValue());
        else if (arg == "--workloads" && hasValue)
            options.workloads.addTokens (argv[++i], ",", "");
        else if (arg == "--dirty-avx")
            options.dirtyAvx = true;
        else if (arg == "--engine-only")
            options.engineOnly = true;
        else if (arg == "--vexlor" && hasValue)
            options.vexlor = argv[++i];
        else if (arg == "--lv2" && hasValue)
        {
            if (! peersGiven)
                options.peers.clear();

            peersGiven = true;
            options.peers.add (argv[++i]);
        }
        else if (arg == "--no-peers")
        {
            peersGiven = true;
            options.peers.clear();
        }
        else
            return false;
    }

    return true;
}

// Returns the text after ": " on the first line starting with "model name"; rfind with position 0
// only tests that prefix. An unreadable file gives "unknown".
std::string cpuModel()
{
    std::ifstream cpuinfo ("/proc/cpuinfo");

    for (std::string line; std::getline (cpuinfo, line);)
        if (line.rfind ("model name", 0) == 0)
            return line.substr (line.find (':') + 2);

    return "unknown";
}

// How far an instrument's output is from the hosted plug-in's, relative to the latter's peak, against
// a tolerance: the two play the same patch and notes, so anything beyond it means the patch did not
// reach one of them.
std::string compareOutputs (const std::vector<float>& output, const std::vector<float>& hosted, float peak,
                            float tolerance)
{
    // An empty string means no note, since the table only prints non-empty notes.
    if (output.size() != hosted.size() || output.empty())
        return "";

    float largest = 0.0f;

    for (size_t i = 0; i < output.size(); ++i)
        largest = std::max (largest, std::fabs (output[i] - hosted[i]));

    // A tolerance of 0 passes only exact equality. With a peak of 0.5 and a tolerance of 1e-6, a
    // largest difference up to 5e-7 passes.
    if (largest <= tolerance * peak)
        return largest == 0.0f ? "identical-to-host" : "same-as-host";

    // The reported figure is the largest difference relative to the peak, e.g. 0.01 for a
    // difference of 0.005 against a peak of 0.5.
    return "DIFFERS-FROM-HOST(" + std::to_string (largest / peak) + ")";
}

// Called after every round has run, so hostedParameters is the count from the last hosted load.
void printHeader (const Options& options, const WorkloadPlayer::Settings& settings, double audioSeconds,
                  int hostedParameters)
{
    std::cout << "# vexlor_host_bench: " << options.sampleRate << " Hz, block " << options.blockSize << ", "
              << audioSeconds << " s of audio per run, " << options.rounds
              << " interleaved rounds (each workload: " << hostedName << ", " << directName
              << ", engine, peers in turn)\n"
              << "# cpu: " << cpuModel() << "; clock reads cost " << settings.clockReadNs
              << " ns per block, subtracted\n"
              << "# vector state before every block: "
              << (options.dirtyAvx
                      ? "AVX upper halves dirty (the engine alone has no guard and shows the penalty)"
                      : "clean")
              << "\n"
              << "# ms/s: thread CPU ms inside the process call per second of audio, median and [min max] "
                 "over rounds;\n"
              << "# xRT: audio seconds per CPU second; ns/smp/v: CPU ns per sample frame per sounding voice\n"
              << "# (arp: mean held notes, at most 8); peak: dBFS; ratio: ms/s over "
              << (options.engineOnly ? engineName : hostedName) << "'s in the same workload\n";

    // In engine-only runs no hosted instrument ran, so the lines about the two VST3 callers are
    // left out.
    if (options.engineOnly)
        return;

    std::cout << "# " << hostedName << ": JUCE's processBlock, whose host side walks all " << hostedParameters
              << " of the plug-in's parameters (MIDI-controller ones\n"
              << "# included) for changes before every call; " << directName
              << ": the plug-in's own IAudioProcessor::process,\n"
              << "# loaded and prepared the same way, with buffers and note events as a DAW's engine passes "
                 "them\n";
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::cerr << usage;
        // Exit status 2 means bad usage, as opposed to 1 for a plug-in that would not load.
        return 2;
    }

    if (options.dirtyAvx && ! AvxDirtier::available())
    {
        std::cerr << "--dirty-avx needs a CPU with AVX\n";
        return 2;
    }

    // Qt-based plug-ins (synthv1) start without a display this way.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);

    // The JUCE initialiser is declared before the plug-in formats, so it is destroyed after them
    // and outlives every loaded instance.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;

    // The block count is rounded up, so a run covers at least the requested seconds. At 44.1 kHz
    // with 256-sample blocks, 10 s is 1722.66 blocks, so 1723 blocks give 441088 samples.
    // audioSeconds uses this actual sample count.
    const auto blocks =
        static_cast<std::int64_t> (std::ceil (options.seconds * options.sampleRate / options.blockSize));
    WorkloadPlayer::Settings settings;
    settings.blockSize = options.blockSize;
    settings.numSamples = blocks * options.blockSize;
    // The clock-read cost is measured once, before any plug-in loads, and the same settings go to
    // every run.
    settings.clockReadNs = ThreadCpuClock::readCostNs();
    settings.vectorEntry =
        options.dirtyAvx ? WorkloadPlayer::VectorEntry::dirtyAvx : WorkloadPlayer::VectorEntry::clean;
    const double audioSeconds = static_cast<double> (settings.numSamples) / options.sampleRate;

    std::vector<Workload> workloads;

    // Workload names not found in Workload::all simply match nothing, and the workloads keep the
    // order Workload::all gives them.
    for (auto& workload : Workload::all (options.sampleRate, settings.numSamples))
        if (options.workloads.isEmpty() || options.workloads.contains (workload.name))
            workloads.push_back (std::move (workload));

    ResultTable table;
    std::string peerName;
    int hostedParameters = 0;

    // Rounds are the outer loop, so each instrument's runs alternate with the others' rather than
    // running back to back.
    for (int round = 0; round < options.rounds; ++round)
    {
        for (const auto& workload : workloads)
        {
            std::vector<float> hostedOutput;
            // Each call overwrites keepFirstChannel in the shared settings before playing. Its
            // figure is the run's CPU nanoseconds per second of audio, e.g. 200e6 ns over 10 s
            // gives 20 ms/s. A row's peak is the maximum over its runs, and once a run is
            // non-finite the row's flag stays set.
            auto record = [&] (const std::string& name, Instrument& instrument, bool keep)
            {
                settings.keepFirstChannel = keep;
                auto result = WorkloadPlayer::play (instrument, workload, settings);
                auto& row = table.row (workload.name, name, workload.voices);
                row.msPerSecond.push_back (result.cpuNs / 1.0e6 / audioSeconds);
                row.peak = std::max (row.peak, result.peak);
                row.nonFinite = row.nonFinite || result.nonFinite;
                std::cerr << "round " << round + 1 << "/" << options.rounds << "  " << workload.name << "  "
                          << name << "  " << row.msPerSecond.back() << " ms/s\n";
                return result;
            };

            // Engine-only mode skips all hosting and comparison, so no output is kept.
            if (options.engineOnly)
            {
                EngineInstrument engine (workload, options.sampleRate, options.blockSize);
                record (engineName, engine, false);
                continue;
            }

            juce::String error;
            // A fresh instance is loaded for every round and workload, so no voice or effect state
            // carries over between runs.
            auto hosted = HostedInstrument::load (vst3, options.vexlor, workload, options.sampleRate,
                                                  options.blockSize, error);

            // Any load failure ends the whole benchmark with status 1, and nothing is printed to
            // stdout.
            if (hosted == nullptr)
            {
                std::cerr << "Vexlor: " << error << "\n";
                return 1;
            }

            hostedParameters = hosted->plugin().getParameters().size();
            hostedOutput = record (hostedName, *hosted, round == 0).firstChannel;
            // The hosted instance is released before the direct one is loaded.
            hosted.reset();
            // In round 0 this is the peak of the run just recorded, which is the run whose output
            // is compared.
            const float hostedPeak = table.row (workload.name, hostedName, workload.voices).peak;

            auto direct = Vst3ProcessInstrument::load (vst3, options.vexlor, workload, options.sampleRate,
                                                       options.blockSize, error);

            if (direct == nullptr)
            {
                std::cerr << "Vexlor: " << error << "\n";
                return 1;
            }

            // The same plug-in and patch under another caller: nothing but identical samples will do.
            const auto directResult = record (directName, *direct, round == 0);
            direct.reset();

            // Only round 0 keeps first-channel output, so comparisons are made once per workload.
            if (round == 0)
                table.row (workload.name, directName, workload.voices).note =
                    compareOutputs (directResult.firstChannel, hostedOutput, hostedPeak, 0.0f);

            EngineInstrument engine (workload, options.sampleRate, options.blockSize);
            const auto engineResult = record (engineName, engine, round == 0);

            // The engine alone may differ from the host by up to 1e-6 of the host's peak.
            if (round == 0)
                table.row (workload.name, engineName, workload.voices).note =
                    compareOutputs (engineResult.firstChannel, hostedOutput, hostedPeak, 1.0e-6f);

            // Workloads without peersToo never play on the peer instruments.
            if (! workload.peersToo)
                continue;

            for (const auto& uri : options.peers)
            {
                Workload peerWorkload = workload;
                // The patch holds Vexlor's parameter names, so the peer gets the workload's notes
                // with no settings applied.
                peerWorkload.patch.clear();
                auto peer = HostedInstrument::load (lv2, uri, peerWorkload, options.sampleRate,
                                                    options.blockSize, error);

                if (peer == nullptr)
                {
                    std::cerr << uri << ": " << error << " (bench/setup.sh installs the peers)\n";
                    return 1;
                }

                const auto name = (peer->name() + " LV2").toStdString();
                // Only the first peer's name is kept; the table's closing per-voice comparison
                // uses that peer.
                peerName = peerName.empty() ? name : peerName;
                record (name, *peer, false);
            }
        }
    }

    // Progress goes to stderr during the runs, and the header and table go to stdout only at the
    // end.
    printHeader (options, settings, audioSeconds, hostedParameters);
    table.print (std::cout, options.sampleRate, options.engineOnly ? engineName : hostedName, peerName);
    return 0;
}
