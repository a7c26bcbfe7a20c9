// A host hands a state over as so many bytes, and a presets file is read into a block of its size: nothing after
// those bytes is ours to read. The reader must stop at their end wherever the text is cut, in the middle of any
// token, and a cut state or file must read as damaged, never as something else.

#include "StateTestsCommon.h"

#include "engine/state/PresetManager.h"
#include "support/ExactBytes.h"

#include <BinaryData.h>

#include <string>
#include <vector>

using namespace statetest;

namespace
{
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

std::string bytesOf (const juce::MemoryBlock& block) { return { static_cast<const char*> (block.getData()), block.getSize() }; }

juce::File savedStateFixture() { return juce::File (TINKERBEAT_SOURCE_DIR).getChildFile ("tests/data/state-v1.json"); }

/** The factory preset of that name, as an entry of a user presets file. */
PresetManager::Preset factoryPresetAsUser (const PresetManager& manager, const juce::String& name)
{
    for (const auto& preset : manager.systemPresets)
        if (preset.name == name)
            return { false, preset.id, preset.name, {}, preset.state };

    ADD_FAILURE() << "no factory preset " << name;
    return {};
}

/** Every cut of a host state, handed to the reader in a heap block of its size and to setStateInformation before
    an unreadable page, so that an over-read is caught in either build on either path: only the cuts that keep
    the closing brace are a state, and only those are applied. */
void readEveryCutOfState (const std::string& state)
{
    const auto lastBrace = state.rfind ('}');
    ASSERT_NE (lastBrace, std::string::npos);

    TinkerbeatAudioProcessor processor;
    int calls = 0;
    processor.onStateRestored = [&calls] { ++calls; };

    ExactBytes exact (state.size());
    for (size_t size = 0; size <= state.size(); ++size)
    {
        const auto whole = size > lastBrace;

        exact.inHeapBlock (state.data(), size, [&] (const void* data, size_t numBytes)
        {
            ASSERT_EQ (SafeJson::parse (data, numBytes).getDynamicObject() != nullptr, whole) << "cut at " << size;
        });

        exact.beforeGuardPage (state.data(), size, [&] (const void* data, size_t numBytes)
        {
            const auto callsBefore = calls;
            processor.setStateInformation (data, (int) numBytes);
            ASSERT_EQ (calls, callsBefore + (whole ? 1 : 0)) << "cut at " << size;
        });
    }
}
} // namespace

TEST (StateReaderBounds, TextCutInsideAnyTokenIsReadWithinItsBytes)
{
    // Each ends where a token still wants more: a sign, a word, a number's point or exponent, an escape, a UTF-8
    // sequence, a key, the byte-order mark.
    const std::vector<std::string> cuts {
        "[-", "[+", "-", "+", "[1,-", "{\"a\": +", "{\"a\":-", "[-n", "[-In", "[+inf", "[nan", "[tr", "[nul",
        "[undefine", "[1e", "[1e-", "[1E+", "[1.", "[-.", "[0", "[\"", "[\"\\", "[\"\\u", "[\"\\ud83d", "[\"\\ud83d\\",
        "[\"\\ud83d\\u", "[\"\xf0\x9f", "[\"\xc3", "\xef\xbb", "\xef", "{\"a\"", "{\"a\":", "{\"a", "[[", "{",
        std::string ("[\"a", 3) + '\0',
    };

    ExactBytes exact (64);
    for (const auto& cut : cuts)
    {
        exact.readEach (cut, [&] (const void* data, size_t size)
        {
            EXPECT_TRUE (SafeJson::parse (data, size).isVoid()) << "'" << cut << "'";
            EXPECT_TRUE (PresetManager::readPresetsArray (data, size).getArray()->isEmpty()) << "'" << cut << "'";
        });
    }

    // Numbers inside texts (the pattern rows) are read to the end of their bytes, not past it.
    for (const std::string text : { "-", "+", "1e", "1e-", "1.", ".", "-.", "12" })
    {
        exact.readEach (text, [&] (const void* data, size_t size)
        {
            const auto number = SafeJson::numberFromText (static_cast<const char*> (data), size);
            EXPECT_EQ (number.has_value(), text.find_first_of ("0123456789") != std::string::npos) << "'" << text << "'";
        });
    }
}

TEST (StateReaderBounds, EveryCutOfTheKeptSavedStateIsReadWithinItsBytes)
{
    ScopedFreshHome home;
    readEveryCutOfState (bytesOf (savedStateFixture()));
}

TEST (StateReaderBounds, EveryCutOfAStateJustSavedIsReadWithinItsBytes)
{
    // A state of today, with negative numbers, a user sample and a chain.
    ScopedFreshHome home;
    const auto sample = home.folder.getChildFile ("Cut Kick.wav");
    ASSERT_TRUE (writeWav (sample));

    TinkerbeatAudioProcessor processor;
    buildRichSetup (processor, sample);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto state = bytesOf (block);
    ASSERT_NE (state.find (": -"), std::string::npos) << "no number of the state ends a cut in its sign";

    readEveryCutOfState (state);
}

TEST (StateReaderBounds, EveryCutOfAPresetsFileIsReadWithinItsBytes)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    // A presets file as the library writes it; "Rock 2" has negative numbers, so that cuts end in a sign.
    const std::vector<PresetManager::Preset> presets { factoryPresetAsUser (manager, "Default"),
                                                       factoryPresetAsUser (manager, "Rock 2") };
    const auto file = PresetManager::presetsArrayToJson (presets).toStdString();
    ASSERT_NE (file.find (": -"), std::string::npos);

    const auto userFile = PresetManager::getUserPresetsFile();
    ASSERT_TRUE (userFile.getParentDirectory().createDirectory());

    ExactBytes exact (file.size());
    for (size_t size = 0; size < file.size(); ++size)
    {
        SCOPED_TRACE ("cut at " + std::to_string (size));

        // The library reads the file into a heap block of its size; here the bytes lie before an unreadable page.
        exact.beforeGuardPage (file.data(), size, [&] (const void* data, size_t numBytes)
        {
            ASSERT_TRUE (PresetManager::readPresetsArray (data, numBytes).getArray()->isEmpty());
        });

        // Reading the factory list again at every cut would only repeat the same work: the whole reload runs
        // where a cut ends in a sign.
        ASSERT_TRUE (userFile.replaceWithData (file.data(), size));
        const auto endsInSign = size > 0 && (file[size - 1] == '-' || file[size - 1] == '+');
        if (endsInSign)
        {
            manager.reload();
        }
        else
        {
            manager.userPresets.clear();
            manager.loadUserFromDisk();
            manager.rebuildAllList();
        }

        ASSERT_TRUE (manager.userPresets.empty());
        ASSERT_EQ (manager.userFileTrouble().unreadable, size > 0);
    }

    ASSERT_TRUE (userFile.replaceWithData (file.data(), file.size()));
    manager.reload();
    EXPECT_EQ (manager.userPresets.size(), presets.size()) << "the whole file is read";
}
