#pragma once

// A page of one type on a processor of its own, at the size the editor gives its pages.

#include "engine/processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace PageTest
{
template <typename Page>
struct PageFixture : ::testing::Test
{
    PageFixture() { page.setSize (1012, 556); }

    /** The parameter's value in its own range. */
    float parameterValue (const juce::String& id)
    {
        auto* parameter = processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    TinkerbeatAudioProcessor processor;
    Page page { processor };
};
} // namespace PageTest
