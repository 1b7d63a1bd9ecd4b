#include "config/Config.hpp"
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefs.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace Zintra;

namespace {

class PrintTestConfig : public DynamicConfig
{
public:
    const ConfigOptionDefTable *definitions() const override { return &print_option_defs(); }
};

TEST(PrintOptionDefs, SerialNumbersStartAtOneInAdditionOrder)
{
    const PrintOptionDefTable &defs = print_option_defs();
    EXPECT_EQ(defs.find("printer_technology")->ordinal, 1u);
    EXPECT_EQ(defs.find("printable_area")->ordinal, 2u);
    EXPECT_EQ(defs.by_ordinal.begin()->first, 1u);
    EXPECT_EQ(defs.by_ordinal.at(1), defs.find("printer_technology"));

    // A new table continues the process-wide count.
    ConfigOptionDefTable later;
    EXPECT_GT(later.add("x", coInt).ordinal, defs.by_ordinal.rbegin()->first);
}

TEST(PrintOptionDefs, ReAddedKeyKeepsItsRecordUnderBothNumbers)
{
    const PrintOptionDefTable &defs = print_option_defs();
    const ConfigOptionDef     *def  = defs.find("preset_names");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->label, "Printer preset names");
    EXPECT_EQ(def->tooltip, "Names of presets related to the physical printer");
    EXPECT_EQ(def->mode, comAdvanced);
    EXPECT_EQ(def->ordinal, 21u);
    EXPECT_EQ(defs.by_ordinal.at(11), def);
    EXPECT_EQ(defs.by_ordinal.at(21), def);
}

TEST(PrintOptionDefs, TechnologiesLimitsAndLookups)
{
    const PrintOptionDefTable &defs = print_option_defs();
    // The shared options come first and belong to every technology; no record stays unassigned.
    const uint64_t last_shared = defs.find("preset_name")->ordinal;
    EXPECT_EQ(last_shared, 23u);
    for (const auto &[key, def] : defs.options) {
        EXPECT_NE(def.printer_technology, ptUnknown) << key;
        if (def.ordinal <= last_shared) {
            EXPECT_EQ(def.printer_technology, ptAny) << key;
        } else {
            EXPECT_NE(def.printer_technology, ptAny) << key;
        }
    }
    EXPECT_EQ(defs.find("layer_height")->printer_technology, ptAny);
    EXPECT_EQ(defs.find("brim_type")->printer_technology, ptFFF);
    EXPECT_EQ(defs.find(""), nullptr);
    EXPECT_EQ(defs.find("no_such_option"), nullptr);
    EXPECT_EQ(defs.find("printable_height")->max, 214700);
    EXPECT_EQ(defs.find("preset_name")->label, "");
    EXPECT_EQ(defs.find("print_host")->cli_args("print_host"), std::vector<std::string>{});
    EXPECT_EQ(defs.find("layer_height")->cli_args("layer_height"), std::vector<std::string>{"layer-height"});

    const ConfigOptionDef *tech = defs.find("printer_technology");
    EXPECT_TRUE(tech->has_enum_value("FFF"));
    EXPECT_FALSE(tech->has_enum_value("fff"));
    EXPECT_FALSE(defs.find("layer_height")->has_enum_value(""));
    EXPECT_EQ(tech->enum_keys_map, &ConfigOptionEnum<PrinterTechnology>::enum_values_by_key());
    const ConfigOptionDef *auth = defs.find("printhost_authorization_type");
    EXPECT_EQ(auth->enum_labels, (std::vector<std::string>{"API key", "HTTP digest"}));
}

TEST(PrintOptionDefs, KeyCountPerTechnology)
{
    std::map<PrinterTechnology, size_t> counts;
    for (const auto &[key, def] : print_option_defs().options)
        ++counts[def.printer_technology];
    EXPECT_EQ(print_option_defs().options.size(), 588u);
    EXPECT_EQ(counts[ptAny], 22u);
    EXPECT_EQ(counts[ptFFF], 490u);
    EXPECT_EQ(counts[ptSLA], 76u);
}

TEST(PrintOptionDefs, ConfigurationsTakeTheDefaults)
{
    PrintTestConfig config;
    EXPECT_EQ(config.option("printer_technology", true)->serialize(), "FFF");
    EXPECT_EQ(config.option("printable_area", true)->serialize(), "0x0,200x0,200x200,0x200");
    EXPECT_EQ(config.option("printhost_authorization_type", true)->serialize(), "key");
    EXPECT_EQ(config.option("elefant_foot_compensation_layers", true)->getInt(), 1);

    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("printer_technology", "SLA", context);
    EXPECT_EQ(config.option("printer_technology")->getInt(), int(ptSLA));
    EXPECT_THROW(config.set_from_text("printer_technology", "sla", context), BadOptionValueException);
}

} // namespace
