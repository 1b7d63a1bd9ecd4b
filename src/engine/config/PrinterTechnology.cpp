#include "config/PrinterTechnology.hpp"

#include "config/ConfigOptionEnum.hpp"

namespace Zintra {

template<> const t_config_enum_values &ConfigOptionEnum<PrinterTechnology>::enum_values_by_key()
{
    static const t_config_enum_values keys{{"FFF", ptFFF}, {"SLA", ptSLA}};
    return keys;
}

} // namespace Zintra
