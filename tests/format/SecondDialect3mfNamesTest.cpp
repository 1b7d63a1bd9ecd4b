#include "format/SecondDialect3mfNames.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(SecondDialect3mfNames, ModelEntries)
{
    const struct { const char *name; bool model; } cases[] = {
        {"3D/3dmodel.model", true},        {"3d/3DModel.MODEL", true},  {"3D\\part.model", true},
        {"3D/3dmodel.model.rels", false},  {"3D/3dmodel.modelx", false}, {"Metadata/3D/a.model", false},
        {"3D/_rels/3dmodel.model.rels", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_second_dialect_model_entry(c.name), c.model) << c.name;
}

TEST(SecondDialect3mfNames, ModelConfigEntry)
{
    const struct { const char *name; bool config; } cases[] = {
        {"Metadata/Zintra_PE_model.config", true}, {"Metadata\\Zintra_PE_model.config", true},
        {"metadata/zintra_pe_MODEL.config", true}, {"Metadata/Zintra_PE.config", false},
        {"/Metadata/Zintra_PE_model.config", false}, {"Metadata/Zintra_PE_model.config.bak", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_second_dialect_model_config_entry(c.name), c.config) << c.name;
}

} // namespace
} // namespace Zintra
