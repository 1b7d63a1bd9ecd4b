// What the project file keeps of one plate beside its settings: thumbnails
// and the first-layer box data of its last slice.
#include "zintra/GUI/PartPlate.hpp"

#include "zintra/GUI/PartPlateLog.hpp"

#include <boost/nowide/fstream.hpp>
#include <nlohmann/json.hpp>

namespace Zintra::GUI {

void PartPlate::reset_thumbnails()
{
    m_thumbnail_data.reset();
    m_no_light_thumbnail_data.reset();
    m_top_thumbnail_data.reset();
    m_pick_thumbnail_data.reset();
}

int PartPlate::read_box_data_file(const std::string &path)
{
    try {
        boost::nowide::ifstream file(path);
        if (!file)
            throw std::runtime_error("can not open " + path);
        const nlohmann::json json = nlohmann::json::parse(file);
        PlateBBoxData        data;
        data.from_json(json);
        m_bbox_data = std::move(data);
    } catch (const std::exception &error) {
        BOOST_LOG_TRIVIAL(trace) << "catch an exception " << error.what();
    }
    return 0;
}

} // namespace Zintra::GUI
