#pragma once

#include <array>

/** Every parameter ID of the plug-in, said once. The strings are permanent: hosts' saved projects, automation and
    preset files refer to them. Code names a parameter only through these constants; a lane's parameter is
    DrumLanes::paramId (lane, one of the LaneSuffix constants). */
namespace ParamIds
{
/** What every ID begins with. */
inline constexpr char prefix[] = "drum";

inline constexpr char rate[] = "drumrate";
inline constexpr char swing[] = "drumswing";
inline constexpr char masterVolume[] = "drummastervol";
inline constexpr char masterComp[] = "drummastercomp";
inline constexpr char masterEqLow[] = "drummastereqlow";
inline constexpr char masterEqMid[] = "drummastereqmid";
inline constexpr char masterEqHigh[] = "drummastereqhigh";

inline constexpr char delayMode[] = "drumdelaymode";
inline constexpr char delayTime[] = "drumdelaytime";
inline constexpr char delayFree[] = "drumdelayfree";
inline constexpr char delayFeedback[] = "drumdelayfb";
inline constexpr char delayTone[] = "drumdelaytone";
inline constexpr char delayReturn[] = "drumdelaylevel";

inline constexpr char verbMode[] = "drumverbmode";
inline constexpr char verbSize[] = "drumverbsize";
inline constexpr char verbDecay[] = "drumverbdecay";
inline constexpr char verbPreDelay[] = "drumverbpre";
inline constexpr char verbWidth[] = "drumverbwidth";
inline constexpr char verbShimmer[] = "drumverbshimmer";
inline constexpr char verbDucking[] = "drumverbduck";
inline constexpr char verbGateHold[] = "drumverbgate";
inline constexpr char verbReturn[] = "drumverblevel";

inline constexpr char driveCharacter[] = "drumsatchar";
inline constexpr char driveCrush[] = "drumsatcrush";
inline constexpr char driveTone[] = "drumsattone";
inline constexpr char driveMix[] = "drumsatmix";
inline constexpr char masterDelaySend[] = "drummasterdelaysend";
inline constexpr char masterVerbSend[] = "drummasterverbsend";
inline constexpr char masterDrive[] = "drummasterdrive";
inline constexpr char compAttack[] = "drummastercompatk";
inline constexpr char compRelease[] = "drummastercomprel";
inline constexpr char compRatio[] = "drummastercompratio";
inline constexpr char compMix[] = "drummastercompmix";
inline constexpr char driveAmount[] = "drumsatamt";

inline constexpr char arrangerOn[] = "drumarrangeron";
inline constexpr char scene[] = "drumscene";
inline constexpr char midiIn[] = "drummidiin";
inline constexpr char midiOut[] = "drummidiout";
inline constexpr char soundOut[] = "drumsoundout";

/** The global parameters in the order the layout creates them. */
inline constexpr std::array<const char*, 39> kGlobals {
    rate, swing, masterVolume, masterComp, masterEqLow, masterEqMid, masterEqHigh,
    delayMode, delayTime, delayFree, delayFeedback, delayTone, delayReturn,
    verbMode, verbSize, verbDecay, verbPreDelay, verbWidth, verbShimmer, verbDucking, verbGateHold, verbReturn,
    driveCharacter, driveCrush, driveTone, driveMix, masterDelaySend, masterVerbSend, masterDrive,
    compAttack, compRelease, compRatio, compMix, driveAmount,
    arrangerOn, scene, midiIn, midiOut, soundOut
};
} // namespace ParamIds

/** What follows "drum" and the lane's id in a lane parameter's ID ("drumkick" + "vol"). */
namespace LaneSuffix
{
inline constexpr char volume[] = "vol", pan[] = "pan", mute[] = "mute", solo[] = "solo",
                      eqLow[] = "eqlow", eqMid[] = "eqmid", eqHigh[] = "eqhigh",
                      delaySend[] = "delaysend", verbSend[] = "verbsend", drive[] = "drive",
                      midiChannel[] = "midich", midiNote[] = "midinote", audioOut[] = "audioout";

/** The twelve created for each lane in turn, in the layout's order; the lanes' audioOut follow after all of them. */
inline constexpr std::array<const char*, 12> kPerLane {
    volume, pan, mute, solo, eqLow, eqMid, eqHigh, delaySend, verbSend, drive, midiChannel, midiNote
};
} // namespace LaneSuffix
