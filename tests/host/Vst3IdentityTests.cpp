// Loads the built VST3 module as a host does and checks what the host sees: the factory's class table and
// the plug-in instance's parameters, buses and program list.

#include "host/HostSupport.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
using HostSupport::bundle;

// The Linux layout inside a VST3 bundle: a bundle named X.vst3 gives Contents/x86_64-linux/X.so.
juce::File moduleBinary()
{
    return bundle().getChildFile ("Contents/x86_64-linux").getChildFile (bundle().getFileNameWithoutExtension() + ".so");
}

/** The module's raw factory, reached through the entry points a Linux host calls. */
class RawModule
{
public:
    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here. RTLD_LOCAL
    // keeps the module's symbols out of the process-wide namespace. When dlopen fails, every
    // member keeps its default and the tests' assertions on entered and factory report it.
    RawModule()
    {
        handle = dlopen (moduleBinary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using EntryFn = bool (*) (void*);
        using FactoryFn = Steinberg::IPluginFactory* (*)();

        // ModuleEntry receives the dlopen handle. Its result is recorded so that ModuleExit is
        // called only after a successful entry.
        if (auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);

        // Looked up even if entry failed; the test asserts on both separately.
        if (auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory")))
            factory = getFactory();
    }

    // Teardown runs in reverse order: release the factory, call ModuleExit, then dlclose last,
    // since the factory's code lives in the library.
    ~RawModule()
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();

        if (handle != nullptr)
            dlclose (handle);
    }

    // Null when dlopen failed.
    void* handle = nullptr;
    // True only when ModuleEntry existed and returned true.
    bool entered = false;
    // One reference to the factory, released in the destructor.
    Steinberg::IPluginFactory* factory = nullptr;
};

// Builds a 16-byte class id. first and second go into bytes 0–3 and 4–7 most significant byte
// first, so 0xABCDEF01 gives AB CD EF 01. The eight characters of codes fill bytes 8–15.
std::array<uint8_t, 16> classId (uint32_t first, uint32_t second)
{
    const char* codes = "VtrlTnBt";
    std::array<uint8_t, 16> bytes {};
    for (int i = 0; i < 4; ++i)
    {
        bytes[(size_t) i] = (uint8_t) (first >> (24 - 8 * i));
        bytes[(size_t) i + 4] = (uint8_t) (second >> (24 - 8 * i));
    }
    for (size_t i = 0; i < 8; ++i)
        bytes[8 + i] = (uint8_t) codes[i];
    return bytes;
}

/** The component of a loaded VST3 instance, as the host's wrapper holds it. */
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    // Only a VST3 client sets the pointer; for any other kind of instance it stays null.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.component;
}

// Copies the raw TUID into an array so it can be compared with classId's result using ==.
std::array<uint8_t, 16> toBytes (const Steinberg::TUID cid)
{
    std::array<uint8_t, 16> bytes {};
    std::memcpy (bytes.data(), cid, 16);
    return bytes;
}

} // namespace

TEST (Vst3Module, FactoryDescribesTheVendorAndBothClasses)
{
    // Checked first so that a missing build reports the path it looked for.
    ASSERT_TRUE (moduleBinary().existsAsFile()) << moduleBinary().getFullPathName();

    RawModule module;
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Vantrel Audio");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_TRUE ((info.flags & Steinberg::PFactoryInfo::kUnicode) != 0);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    // The interface obtained here is released at the end of the test.
    ASSERT_EQ (module.factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2), Steinberg::kResultOk);

    const auto componentId = classId (0xABCDEF01, 0x9182FAEB);
    const auto controllerId = classId (0xABCDEF01, 0x1234ABCD);
    bool sawComponent = false, sawController = false;

    // Every class must carry the same name, vendor and version. Only the two known ids get
    // category checks.
    for (int i = 0; i < factory2->countClasses(); ++i)
    {
        Steinberg::PClassInfo2 classInfo {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), Steinberg::kResultOk);
        const auto id = toBytes (classInfo.cid);

        EXPECT_STREQ (classInfo.name, "Tinkerbeat");
        EXPECT_STREQ (classInfo.vendor, "Vantrel Audio");
        EXPECT_STREQ (classInfo.version, "1.1.4");
        // The SDK that ships with the framework reports its own version here.
        EXPECT_TRUE (juce::String (classInfo.sdkVersion).startsWith ("VST 3.")) << classInfo.sdkVersion;

        if (id == componentId)
        {
            sawComponent = true;
            EXPECT_STREQ (classInfo.category, "Audio Module Class");
            EXPECT_STREQ (classInfo.subCategories, "Instrument|Synth");
        }
        else if (id == controllerId)
        {
            sawController = true;
            EXPECT_STREQ (classInfo.category, "Component Controller Class");
        }
    }

    // Both classes must appear; a factory listing only one fails here.
    EXPECT_TRUE (sawComponent);
    EXPECT_TRUE (sawController);
    factory2->release();
}

TEST (Vst3Module, HostSeesTheIdentityParametersAndBuses)
{
    // Null when the host support finds no description for the module.
    const auto found = HostSupport::describeModule();
    ASSERT_NE (found, nullptr);

    const auto& description = *found;
    EXPECT_EQ (description.name, "Tinkerbeat");
    EXPECT_EQ (description.manufacturerName, "Vantrel Audio");
    EXPECT_EQ (description.version, "1.1.4");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);

    auto instance = HostSupport::loadInstance();
    ASSERT_NE (instance, nullptr);

    // 143 of our own plus the framework's bypass; no emulated MIDI CC parameters.
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 144);
    // These indices pin the order of the plug-in's parameters: first, the 40th, and the 143rd.
    EXPECT_EQ (parameters[0]->getName (100), "Drum Rate");
    EXPECT_EQ (parameters[39]->getName (100), "Kick Vol");
    EXPECT_EQ (parameters[142]->getName (100), "Cymbal Audio Out");
    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_FALSE (parameters[142]->isAutomatable());

    // No input buses and nine output buses. Only the main output starts enabled; the playback
    // tests enable the others through setBusesLayout.
    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 9);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "1 (Main)");
    EXPECT_EQ (instance->getBus (false, 8)->getName(), "Output 9");
    EXPECT_TRUE (instance->getBus (false, 0)->isEnabled());
    EXPECT_FALSE (instance->getBus (false, 1)->isEnabled());
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
}

TEST (Vst3Module, ProgramListNamesItsOneProgram)
{
    auto instance = HostSupport::loadInstance();
    ASSERT_NE (instance, nullptr);
    // The component is reached through the wrapper's extensions, because IUnitInfo is queried from
    // the component itself.
    auto* component = componentOf (*instance);
    ASSERT_NE (component, nullptr);

    // What a host or a conformance checker reads: the unit information's program lists and their names.
    Steinberg::Vst::IUnitInfo* units = nullptr;
    // The interface returned here is released at the end of the test.
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    // list.id is the handle later passed to getProgramName.
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    // String128 holds UTF-16 code units, so it is read through CharPointer_UTF16 rather than as
    // bytes.
    const juce::String programName (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
    EXPECT_EQ (programName.toStdString(), "Default") << "a program without a name fails the format's conformance checks";
    units->release();
}
