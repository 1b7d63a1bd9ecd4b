#include "ProjectPackageFixture.hpp"

#include "format/project/ProjectPackageNames.hpp"

namespace Zintra {
namespace {

using test::ProjectPackage;
using test::has_error;

// Three objects; the second is a cut part whose third volume is a connector.
Model cut_scene()
{
    Model model;
    ProjectPackage::add_plain_cube(model, "Plain");
    ModelObject *cut = ProjectPackage::add_plain_cube(model, "Upper");
    cut->cut_id.restore(77, 5, 1);
    cut->add_volume(TriangleMesh(its_make_cube(1., 1., 1.)))->set_offset(Vec3d(5., 0., 0.));
    ModelVolume *plug = cut->add_volume(TriangleMesh(its_make_cube(1., 1., 2.)));
    plug->set_offset(Vec3d(0., 5., 0.));
    plug->cut_info.is_connector     = true;
    plug->cut_info.is_processed     = true;
    plug->cut_info.from_upper       = false;
    plug->cut_info.connector_type   = 1;
    plug->cut_info.radius_tolerance = 0.1f;
    ModelVolume *unprocessed = cut->add_volume(TriangleMesh(its_make_cube(1., 1., 1.)));
    unprocessed->set_offset(Vec3d(0., -5., 0.));
    unprocessed->cut_info.is_connector = true;
    unprocessed->cut_info.is_processed = false;
    ModelObject *other = ProjectPackage::add_plain_cube(model, "Lower");
    other->cut_id.restore(77, 5, 1);
    return model;
}

TEST_F(ProjectPackage, CutIdentitiesAndConnectorsSurviveSaveAndLoad)
{
    Model saved = cut_scene();
    const std::string path = save(saved, SaveStrategy::Zip64);
    EXPECT_EQ(entries(path).at(cut_information_path),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<objects>\n"
              " <object id=\"2\">\n  <cut_id id=\"77\" check_sum=\"5\" connectors_cnt=\"1\"/>\n"
              "  <connectors>\n   <connector volume_id=\"2\" type=\"1\" r_tolerance=\"0.100000001\" h_tolerance=\"0\"/>\n  </connectors>\n"
              " </object>\n"
              " <object id=\"3\">\n  <cut_id id=\"77\" check_sum=\"5\" connectors_cnt=\"1\"/>\n </object>\n</objects>");

    const auto loaded = load(path);
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    const Model &model = loaded->model;
    ASSERT_EQ(model.objects.size(), 3u);
    EXPECT_EQ(model.objects[0]->cut_id.id(), 0u);
    for (const std::size_t o : {1u, 2u}) {
        EXPECT_EQ(model.objects[o]->cut_id.id(), 77u);
        EXPECT_EQ(model.objects[o]->cut_id.check_sum, 5u);
        EXPECT_EQ(model.objects[o]->cut_id.connectors_cnt, 1u);
    }
    const ModelVolumeCutInfo &plug = model.objects[1]->volumes[2]->cut_info;
    EXPECT_TRUE(plug.is_cut_connector());
    EXPECT_TRUE(plug.from_upper);
    EXPECT_EQ(plug.connector_type, 1);
    EXPECT_EQ(plug.radius_tolerance, 0.1f);
    EXPECT_FALSE(model.objects[1]->volumes[3]->is_cut_connector());

    Model none;
    add_plain_cube(none, "A");
    EXPECT_FALSE(entries(save(none, SaveStrategy::Zip64, "none.3mf")).count(cut_information_path));
}

TEST_F(ProjectPackage, CutInformationReaderReportsBadObjectsAndConnectors)
{
    Model saved;
    add_plain_cube(saved, "A");
    const std::string path = save(saved, SaveStrategy::Zip64);
    add_entry(path, cut_information_path,
              "<objects><object id=\"x\"/><object id=\"-4\"/><object id=\"1\"><cut_id id=\"9\" check_sum=\"2\" connectors_cnt=\"3\"/>"
              "<connectors><connector volume_id=\"5\" type=\"0\" r_tolerance=\"0\" h_tolerance=\"0\"/>"
              "<connector volume_id=\"0\" type=\"2\" r_tolerance=\"0.5\" h_tolerance=\"0.25\"/></connectors></object>"
              "<object id=\"1\"/><object id=\"2\"/></objects>");
    const auto loaded = load(path);
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    EXPECT_EQ(loaded->importer.errors(), (std::vector<std::string>{"Found invalid object id", "Found invalid object id",
                                                                   "Found duplicated cut_object_id", "Invalid connector is found"}));
    const ModelObject &object = *loaded->model.objects.front();
    EXPECT_EQ(object.cut_id.id(), 9u);
    EXPECT_EQ(object.volumes[0]->cut_info.connector_type, 2);
    EXPECT_EQ(object.volumes[0]->cut_info.height_tolerance, 0.25f);

    const std::string broken = save(saved, SaveStrategy::Zip64, "broken.3mf");
    add_entry(broken, cut_information_path, "<objects><object id=\"1\"><cut_id id=\"9\"/></object></objects>");
    const auto refused = load(broken);
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(has_error(refused->importer, cut_information_path + ": ")) << ::testing::PrintToString(refused->importer.errors());
}

} // namespace
} // namespace Zintra
