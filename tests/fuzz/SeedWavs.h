#pragma once

#include <string>
#include <vector>

/** Small WAV files of the encodings and chunks a user's file may have, written here byte by byte so that none is
    committed: 8, 16, 24 and 32-bit integers, 32 and 64-bit floats, the extensible format, RF64, and the chunks a
    reader walks (LIST with INFO and adtl labels, cue, smpl, bext, fact, odd-sized JUNK). */
namespace SeedWavs
{
struct Seed
{
    std::string name;  // a file name
    std::string bytes; // the whole file
};

/** Every seed, in a fixed order. */
std::vector<Seed> all();

/** The seed of that file name; empty bytes when there is none. */
Seed named (const std::string& name);
} // namespace SeedWavs
