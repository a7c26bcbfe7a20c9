#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** A folder of its own for files a test makes, removed afterwards. Named after the running test plus a random
    part, so tests running in parallel processes never share or delete each other's folders. */
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& purpose = "scratch") : folder (makeFolder (purpose)) {}

    ~ScratchFolder()
    {
        folder.setReadOnly (false, true); // a test may have locked parts of it
        folder.deleteRecursively();
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder;

private:
    static juce::File makeFolder (const juce::String& purpose)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const juce::String testName = info != nullptr ? juce::String (info->test_suite_name()) + "-" + info->name() : "test";

        auto created = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("tinkerbeat-" + purpose + "-" + juce::File::createLegalFileName (testName) + "-"
                                                         + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                                     "", false);
        if (! created.createDirectory())
            ADD_FAILURE() << "cannot create " << created.getFullPathName();
        return created;
    }
};
