#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Every (workload, instrument) pair's figures over the rounds, printed as one table.
class ResultTable
{
public:
    struct Row
    {
        std::string workload;
        std::string instrument;
        double voices = 0.0;
        std::vector<double> msPerSecond; // one per round
        float peak = 0.0f;
        bool nonFinite = false;
        std::string note; // an extra flag, such as how the engine's output compares with the host's
    };

    // The row of the pair, added at the end the first time.
    Row& row (const std::string& workload, const std::string& instrument, double voices);

    // Ratios are to referenceInstrument's median in the same workload. Per-voice figures are also
    // compared with peerInstrument's on its default patch, when it ran.
    void print (std::ostream& out, double sampleRate, const std::string& referenceInstrument,
                const std::string& peerInstrument) const;

private:
    const Row* find (const std::string& workload, const std::string& instrument) const;

    std::vector<Row> rows;
};
