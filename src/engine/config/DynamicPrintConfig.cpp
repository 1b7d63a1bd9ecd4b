#include "config/DynamicPrintConfig.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/PrintConfigLegacy.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

const ConfigOptionDefTable *DynamicPrintConfig::definitions() const { return &print_option_defs(); }

void DynamicPrintConfig::translate_legacy_option(t_config_option_key &opt_key, std::string &value)
{
    translate_legacy_print_option(opt_key, value);
}

bool is_qv_printer(const std::string &printer_notes)
{
    return printer_notes.find("PRINTER_VENDOR_DRAVO3D") != std::string::npos &&
           printer_notes.find("PRINTER_MODEL_QV") != std::string::npos;
}

bool is_qv_printer(const DynamicPrintConfig &config)
{
    const auto *notes = dynamic_cast<const ConfigOptionString *>(config.find_option("printer_notes"));
    return notes != nullptr && is_qv_printer(notes->value);
}

bool is_custom_defined(const DynamicPrintConfig &config)
{
    const auto *flag = dynamic_cast<const ConfigOptionStrings *>(config.find_option("is_custom_defined"));
    return flag != nullptr && !flag->values.empty() && flag->values.front() == "1";
}

} // namespace Zintra
