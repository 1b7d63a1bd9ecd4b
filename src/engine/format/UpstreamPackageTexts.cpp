#include "format/UpstreamPackageTexts.hpp"

#include "format/SecondDialect3mfNames.hpp"
#include "format/project/ProjectNamespaces.hpp"

#include <array>

namespace Zintra {

namespace {

const std::array<std::string, 5> volume_type_names = { "ModelPart", "NegativeVolume", "ParameterModifier", "SupportBlocker",
                                                       "SupportEnforcer" };

const char *const xml_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

std::string upstream_content_types_text()
{
    return std::string(xml_declaration) + "<Types xmlns=\"" + opc_content_types_namespace + "\">\n" +
           " <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
           " <Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
           " <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
           "</Types>";
}

std::string upstream_relationships_text()
{
    return std::string(xml_declaration) + "<Relationships xmlns=\"" + opc_relationships_namespace + "\">\n" +
           " <Relationship Target=\"/" + second_dialect_model_path + "\" Id=\"rel-1\" Type=\"" + threemf_model_relation_type +
           "\"/>\n" + " <Relationship Target=\"/" + second_dialect_thumbnail_path + "\" Id=\"rel-2\" Type=\"" +
           opc_thumbnail_relation_type + "\"/>\n" + "</Relationships>";
}

const std::string &upstream_volume_type_name(int volume_type)
{
    return volume_type_names[std::size_t(volume_type >= 0 && volume_type < 5 ? volume_type : 0)];
}

int volume_type_from_name(const std::string &name)
{
    if (name == "1")
        return 2;
    for (std::size_t i = 0; i < volume_type_names.size(); ++i)
        if (name == volume_type_names[i])
            return int(i);
    return 0;
}

} // namespace Zintra
