#include "format/project/ProjectPackageNames.hpp"

namespace Zintra {

const FontDescriptorTypeNames font_descriptor_type_names = [] {
    const FontDescriptorTypeNames::value_type rows[] = {
        {1, "wxFontDescriptor_Windows"}, {2, "wxFontDescriptor_Linux"}, {3, "wxFontDescriptor_MacOsX"}, {4, "file_name"}};
    return FontDescriptorTypeNames(std::begin(rows), std::end(rows));
}();

int font_descriptor_type_from_name(const std::string &name)
{
    const auto it = font_descriptor_type_names.right.find(name);
    return it == font_descriptor_type_names.right.end() ? 0 : it->second;
}

} // namespace Zintra
