#pragma once

#include <cstddef>
#include <vector>

namespace samplegen
{
/** A small comb-and-allpass room. The two channels use different delay lengths, so the
    tail is wide but made from the same mono input and sums to mono without cancelling. */
class Room
{
public:
    /** decaySeconds is the time to fall by 60 dB; dampHz darkens each pass round the loop. */
    Room (double decaySeconds, double dampHz);
    void process (double in, double& left, double& right);

private:
    struct Comb
    {
        std::vector<double> line;
        std::size_t pos = 0;
        double feedback = 0.0, damp = 0.0, state = 0.0;
        double process (double x);
    };
    struct Allpass
    {
        std::vector<double> line;
        std::size_t pos = 0;
        double process (double x);
    };

    Comb combsL[4], combsR[4];
    Allpass diffuseL[2], diffuseR[2];
};
} // namespace samplegen
