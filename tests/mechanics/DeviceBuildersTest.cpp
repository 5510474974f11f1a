// The registry of device builders and the level format's devices table agree: every kind the
// validator lets through is built, and nothing is built that the validator refuses.
#include "mechanics/DeviceBuilders.h"
#include "levels/DeviceSchema.h"

#include <gtest/gtest.h>

TEST(DeviceBuilders, BuildExactlyTheKindsTheSchemaMarksBuilt)
{
    std::vector<std::string> built;
    for (const DeviceTypeSpec& spec : DeviceSchema::All())
        if (spec.built)
            built.push_back(spec.type);
    EXPECT_EQ(DeviceBuilders::Kinds(), built);
    for (const std::string& kind : DeviceBuilders::Kinds()) {
        const DeviceTypeSpec* spec = DeviceSchema::Find(kind);
        ASSERT_NE(spec, nullptr) << kind;
        EXPECT_TRUE(spec->solverModels) << kind << ": a built device the solver cannot model leaves its levels unproven";
    }
}
