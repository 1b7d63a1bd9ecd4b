// Records that the scene holds on behalf of other parts of the program: the
// project's design, model and profile records, the pressure-advance pattern of
// a calibration project, the cut tool's connectors and the text and embossed
// shape settings of a volume. Their owners fill in the inner fields.
#pragma once

#include "geometry/Point.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zintra {

struct SvgImage;

struct ModelDesignInfo
{
    std::string Designer;
    std::string DesignerUserId;
};

struct ModelInfo
{
    std::string                        cover_file;
    std::string                        license;
    std::string                        description;
    std::string                        copyright;
    std::string                        model_name;
    std::string                        origin;
    std::map<std::string, std::string> metadata_items;
};

struct ModelProfileInfo
{
    std::string ProfileTile;
    std::string ProfileCover;
    std::string ProfileDescription;
    std::string ProfileUserId;
    std::string ProfileUserName;
};

// Pressure-advance calibration pattern with its own G-code settings.
struct PressureAdvancePattern
{
    std::map<std::string, std::string> gcode_config;
};

// One connector placed by the cut tool before the cut.
struct CutConnectorRecord
{
    Vec3d  pos              = Vec3d::Zero();
    Vec3d  rotation_angles  = Vec3d::Zero();
    float  radius           = 5.f;
    float  height           = 10.f;
    float  radius_tolerance = 0.f;
    float  height_tolerance = 0.1f;
    float  z_angle          = 0.f;
    int    attribs_type     = 0;
    int    attribs_style    = 0;
    int    attribs_shape    = 0;
};

struct EmbossStyle
{
    std::string name;
    std::string path;
    float       size_in_mm = 10.f;
};

// Settings of a text part: the style and the text.
struct TextConfiguration
{
    EmbossStyle style;
    std::string text;
};

struct EmbossShapeRecord
{
    struct Projection
    {
        double depth       = 1.;
        bool   use_surface = false;
    };
    struct SvgFile
    {
        std::string                        path;
        std::string                        path_in_3mf;
        // Parsed on first use; see get_svg_image.
        std::shared_ptr<const SvgImage>    image;
        std::shared_ptr<const std::string> file_data;
    };

    std::vector<uint32_t>  shape_ids;
    Projection             projection;
    std::optional<SvgFile> svg_file;
};

} // namespace Zintra
