#include "ProjectPackageFixture.hpp"

#include <boost/filesystem.hpp>

namespace Zintra {
namespace {

using test::ProjectPackage;
using Parsed = _UVS_3MF_Importer::CurrentObject;

// The parsed mesh objects that the components of the model object lead to, in component order.
std::vector<const Parsed *> meshes_of(const _UVS_3MF_Importer &importer, const ModelObject &object)
{
    std::vector<const Parsed *> meshes;
    for (const auto &[key, parsed] : importer.current_objects())
        if (parsed.model_object == &object)
            for (const auto &component : parsed.components) {
                const auto it = importer.current_objects().find(component.object);
                meshes.push_back(it == importer.current_objects().end() ? nullptr : &it->second);
            }
    return meshes;
}

const Parsed *components_of(const _UVS_3MF_Importer &importer, const ModelObject &object)
{
    for (const auto &[key, parsed] : importer.current_objects())
        if (parsed.model_object == &object)
            return &parsed;
    return nullptr;
}

std::string text_of(const _UVS_3MF_Importer::TriangleTexts &texts, int triangle)
{
    for (const auto &[index, text] : texts)
        if (index == triangle)
            return text;
    return {};
}

void expect_same_mesh(const Parsed &parsed, const ModelVolume &volume)
{
    const indexed_triangle_set &its = volume.mesh().its;
    ASSERT_EQ(parsed.vertices.size(), its.vertices.size());
    ASSERT_EQ(parsed.triangles.size(), its.indices.size());
    for (std::size_t i = 0; i < its.vertices.size(); ++i)
        EXPECT_EQ(parsed.vertices[i], its.vertices[i]) << i;
    for (std::size_t i = 0; i < its.indices.size(); ++i) {
        EXPECT_EQ(parsed.triangles[i], its.indices[i]) << i;
        EXPECT_EQ(text_of(parsed.support_paint, int(i)), volume.support_paint.triangle_as_hex_string(int(i))) << i;
        EXPECT_EQ(text_of(parsed.color_paint, int(i)), volume.color_paint.triangle_as_hex_string(int(i))) << i;
    }
}

// Two objects: a painted two-part object placed twice, and a rotated cube.
Model make_scene()
{
    Model model;
    ModelObject *first = ProjectPackage::add_cube(model, "Painted", 10., Vec3d(5., 6., 7.));
    ModelVolume *part  = first->add_volume(TriangleMesh(its_make_cube(3., 4., 5.)));
    part->set_offset(Vec3d(1.25, -2.5, 0.1));
    part->color_paint.reserve(1);
    part->color_paint.set_triangle_from_hex_string(0, "8");
    part->color_paint.set_triangle_from_hex_string(3, std::string(300, 'C'));
    part->support_paint.set_triangle_from_hex_string(1, "4");
    ModelInstance *second = first->add_instance();
    second->set_offset(Vec3d(-20., 0., 0.));
    second->printable = false;
    ModelObject *rotated = ProjectPackage::add_cube(model, "Rotated", 2., Vec3d(0., 0., 1.));
    Transformation rotation(Transform3d(Eigen::AngleAxisd(0.3, Vec3d::UnitZ())) * Eigen::Scaling(2., 1., 0.5));
    rotated->instances.front()->set_transformation(rotation);
    return model;
}

void expect_scene_kept(const ProjectPackage::Loaded &loaded, const Model &saved)
{
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.model.objects.size(), saved.objects.size());
    for (std::size_t o = 0; o < saved.objects.size(); ++o) {
        const ModelObject &original = *saved.objects[o];
        const ModelObject &object   = *loaded.model.objects[o];
        ASSERT_EQ(object.instances.size(), original.instances.size());
        for (std::size_t i = 0; i < original.instances.size(); ++i) {
            // A single part moves to its object's origin; the world placements are compared below.
            if (original.volumes.size() > 1) {
                EXPECT_TRUE(object.instances[i]->get_matrix().isApprox(original.instances[i]->get_matrix(), 1e-8)) << o << " " << i;
            }
            EXPECT_EQ(object.instances[i]->printable, original.instances[i]->printable);
        }
        const std::vector<const Parsed *> meshes = meshes_of(loaded.importer, object);
        ASSERT_EQ(meshes.size(), original.volumes.size());
        const Parsed *components = components_of(loaded.importer, object);
        for (std::size_t v = 0; v < original.volumes.size(); ++v) {
            ASSERT_NE(meshes[v], nullptr) << o << " " << v;
            expect_same_mesh(*meshes[v], *original.volumes[v]);
            EXPECT_TRUE(components->components[v].transform.isApprox(original.volumes[v]->get_matrix(), 1e-8));
        }
        ASSERT_EQ(object.volumes.size(), original.volumes.size());
        for (std::size_t v = 0; v < original.volumes.size(); ++v) {
            const ModelVolume &volume = *object.volumes[v], &source = *original.volumes[v];
            for (std::size_t i = 0; i < original.instances.size(); ++i) {
                const Transform3d placed = object.instances[i]->get_matrix() * volume.get_matrix();
                const Transform3d wanted = original.instances[i]->get_matrix() * source.get_matrix();
                EXPECT_TRUE(placed.isApprox(wanted, 1e-8)) << o << " " << v << " " << i;
            }
            for (std::size_t t = 0; t < volume.mesh().its.indices.size(); ++t)
                EXPECT_EQ(volume.color_paint.triangle_as_hex_string(int(t)), source.color_paint.triangle_as_hex_string(int(t)));
        }
    }
}

TEST_F(ProjectPackage, MainAndSplitFormsKeepMeshesPaintComponentsAndPlacements)
{
    for (const std::uint32_t strategy : {std::uint32_t(SaveStrategy::Zip64),
                                         std::uint32_t(SaveStrategy::Zip64 | SaveStrategy::ProductionExtension),
                                         std::uint32_t(SaveStrategy::Zip64 | SaveStrategy::ProductionExtension | SaveStrategy::SplitModel)}) {
        SCOPED_TRACE(strategy);
        Model saved = make_scene();
        const std::string path = save(saved, strategy);
        expect_scene_kept(*load(path), saved);
    }
}

TEST_F(ProjectPackage, SplitPackageHasOnePartPerObjectListedInTheModelRelationships)
{
    Model saved = make_scene();
    saved.objects[1]->name = "a<b";
    const auto files = entries(save(saved, SaveStrategy::Zip64 | SaveStrategy::ProductionExtension | SaveStrategy::SplitModel));
    const int first = saved.get_object_backup_id(*saved.objects[0]);
    const int second = saved.get_object_backup_id(*saved.objects[1]);
    const std::string first_part  = "3D/Objects/Painted_" + std::to_string(first) + ".model";
    const std::string second_part = "3D/Objects/a<b_" + std::to_string(second) + ".model";
    ASSERT_TRUE(files.count(first_part));
    ASSERT_TRUE(files.count(second_part));
    const std::string &rels = files.at("3D/_rels/3dmodel.model.rels");
    EXPECT_NE(rels.find("Target=\"/" + first_part + "\" Id=\"rel-1\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("Target=\"/3D/Objects/a&lt;b_" + std::to_string(second) + ".model\" Id=\"rel-2\""), std::string::npos) << rels;
    const std::string &main = files.at("3D/3dmodel.model");
    EXPECT_EQ(main.find("<vertex"), std::string::npos);
    EXPECT_NE(main.find("p:path=\"/3D/Objects/a&lt;b_"), std::string::npos);
    EXPECT_NE(files.at(first_part).find(" <build/>\n</model>\n"), std::string::npos);
}

TEST_F(ProjectPackage, ObjectNamesLoseSeparatorsAndControlCharactersInPartNames)
{
    Model saved;
    ModelObject *object = add_cube(saved, "../a/b\\c\x01" "d", 1., Vec3d::Zero());
    const int backup_id = saved.get_object_backup_id(*object);
    const auto files = entries(save(saved, SaveStrategy::Zip64 | SaveStrategy::ProductionExtension | SaveStrategy::SplitModel));
    EXPECT_TRUE(files.count("3D/Objects/..abcd_" + std::to_string(backup_id) + ".model"));
    _UVS_3MF_Exporter exporter;
    const std::string folder = saved.get_backup_path();
    ASSERT_TRUE(exporter.save_object_mesh(folder, *object, backup_id));
    EXPECT_TRUE(boost::filesystem::exists(folder + "/3D/Objects/..abcd_" + std::to_string(backup_id) + ".model"));
}

TEST_F(ProjectPackage, ProjectInformationRoundTrips)
{
    Model saved;
    add_cube(saved, "Box", 1., Vec3d::Zero());
    saved.model_info = std::make_shared<ModelInfo>();
    saved.model_info->model_name  = "Bracket <v2> & more";
    saved.model_info->origin      = "Remixed";
    saved.model_info->copyright   = "(c) Someone";
    saved.model_info->license     = "CC-BY";
    saved.model_info->description = "A bracket";
    saved.model_info->cover_file  = "cover.png";
    saved.design_info = std::make_shared<ModelDesignInfo>();
    saved.design_info->Designer       = "Ann";
    saved.design_info->DesignerUserId = "42";
    saved.tool_name = "Maker & Co";
    ProjectInfoRecord online;
    online.model_id = "M-7";
    online.region   = "eu";
    const std::string path = m_temp.file("info.3mf");
    StoreParams params;
    params.path         = path.c_str();
    params.model        = &saved;
    params.online_model = &online;
    ASSERT_TRUE(store_uvs_3mf(params));

    Model model;
    DynamicPrintConfig config;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
    PlateDataPtrs plates;
    ProjectPresets presets;
    bool from_family = false;
    Semver version;
    ProjectInfoRecord project;
    ASSERT_TRUE(load_uvs_3mf(path.c_str(), &config, &substitutions, &model, &plates, &presets, &from_family, &version, {},
                             LoadStrategy::LoadModel, &project));
    ASSERT_TRUE(model.model_info && model.design_info);
    EXPECT_EQ(model.model_info->model_name, "Bracket <v2> & more");
    EXPECT_EQ(model.model_info->origin, "Remixed");
    EXPECT_EQ(model.model_info->copyright, "(c) Someone");
    EXPECT_EQ(model.model_info->license, "CC-BY");
    EXPECT_EQ(model.model_info->description, "A bracket");
    EXPECT_EQ(model.model_info->cover_file, "cover.png");
    EXPECT_EQ(model.model_info->metadata_items.at("Tinkvar"), "Maker & Co");
    EXPECT_EQ(model.design_info->Designer, "Ann");
    EXPECT_EQ(model.design_info->DesignerUserId, "42");
    EXPECT_EQ(project.model_id, "M-7");
    EXPECT_EQ(project.region, "eu");
    EXPECT_EQ(model.objects.front()->name, "Box") << "the name comes back through the model settings";
}

TEST_F(ProjectPackage, SharedMeshIsWrittenOnceAndFoundByEveryVolume)
{
    Model saved;
    ModelObject *object = add_cube(saved, "Shared", 4., Vec3d::Zero());
    ModelVolume *copy   = object->add_volume_sharing_mesh(*object->volumes.front(), ModelVolumeType::NORMAL_PART);
    copy->set_offset(Vec3d(10., 0., 0.));
    ModelObject *other = add_cube(saved, "Other", 4., Vec3d(30., 0., 0.));
    other->add_volume_sharing_mesh(*object->volumes.front(), ModelVolumeType::NORMAL_PART);
    for (const std::uint32_t split : {0u, std::uint32_t(SaveStrategy::SplitModel)}) {
        SCOPED_TRACE(split);
        const std::string path = save(saved, SaveStrategy::Zip64 | SaveStrategy::ProductionExtension | SaveStrategy::DedupMeshes | split);
        const auto files = entries(path);
        std::size_t mesh_objects = 0;
        for (const auto &[name, text] : files)
            for (std::size_t at = text.find("<mesh>"); at != std::string::npos; at = text.find("<mesh>", at + 1))
                ++mesh_objects;
        EXPECT_EQ(mesh_objects, 2u); // each object's own cube; the shared copies are referenced
        EXPECT_NE(files.at("3D/3dmodel.model").find(uuid_tail_components_shared), std::string::npos);
        const auto loaded = load(path);
        expect_scene_kept(*loaded, saved);
        ASSERT_EQ(loaded->model.objects.size(), 2u);
        const ModelObject &first = *loaded->model.objects[0], &second = *loaded->model.objects[1];
        EXPECT_EQ(first.volumes[0]->mesh_ptr(), first.volumes[1]->mesh_ptr());
        EXPECT_EQ(first.volumes[0]->mesh_ptr(), second.volumes[1]->mesh_ptr());
        EXPECT_EQ(first.volumes[0]->get_convex_hull(), second.volumes[1]->get_convex_hull()) << "one hull per shared mesh";
        EXPECT_NE(first.volumes[0]->mesh_ptr(), second.volumes[0]->mesh_ptr());
    }
}

TEST_F(ProjectPackage, BackupPartsRestoreWithTheirBackupIdentifiers)
{
    Model saved = make_scene();
    const std::string folder = saved.get_backup_path();
    _UVS_3MF_Exporter exporter;
    for (ModelObject *object : saved.objects)
        ASSERT_TRUE(exporter.save_object_mesh(folder, *object, saved.get_object_backup_id(*object)));
    StoreParams params;
    const std::string backup = folder + "/.3mf";
    params.path     = backup.c_str();
    params.model    = &saved;
    params.strategy = SaveStrategy::Backup;
    ASSERT_TRUE(store_uvs_3mf(params));
    const auto files = entries(backup);
    EXPECT_FALSE(files.count("3D/Objects/Painted_1.model")) << "backup parts live beside the package";
    EXPECT_TRUE(boost::filesystem::exists(folder + "/3D/Objects/Painted_1.model"));
    EXPECT_FALSE(boost::filesystem::exists(folder + "/origin.txt"));

    const auto restored = load(backup, LoadStrategy::Restore);
    expect_scene_kept(*restored, saved);
    for (std::size_t o = 0; o < saved.objects.size(); ++o)
        EXPECT_EQ(restored->model.get_object_backup_id(*restored->model.objects[o]), saved.get_object_backup_id(*saved.objects[o]));
    // The restored model took the folder over; the saved one must not delete it.
    saved.backup_path.clear();
}

} // namespace
} // namespace Zintra
