// The options shared by filament and resin printers: technology, bed, first
// layer compensation, layer height and the physical printer's print host.
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

namespace {

// Print-host settings: advanced and never on the command line.
void host_field(ConfigOptionDef &def, const char *label, const char *tooltip = "")
{
    def.label   = label;
    def.tooltip = tooltip;
    def.mode    = comAdvanced;
    def.cli     = ConfigOptionDef::nocli;
    if (def.type == coString)
        def.set_default_value(std::make_unique<ConfigOptionString>(""));
}

} // namespace

void PrintOptionDefTable::add_common_options()
{
    ConfigOptionDef *def = &add("printer_technology", coEnum);
    def->label = "Printer technology";
    set_enum_keys<PrinterTechnology>(*def, {"FFF", "SLA"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<PrinterTechnology>>(ptFFF));

    def = &add("printable_area", coPoints);
    def->label = "Printable area";
    def->tooltip = "The outline of the bed in millimetres, corner by corner";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPoints>(
        std::initializer_list<Vec2d>{Vec2d(0, 0), Vec2d(200, 0), Vec2d(200, 200), Vec2d(0, 200)}));

    def = &add("bed_exclude_area", coPoints);
    def->label = "Bed exclude area";
    def->tooltip = "Unprintable area in XY plane. For example, R4 Series printers use the front left corner to cut "
                   "filament during filament change. The area is expressed as polygon by points in following format: "
                   "\"XxY, XxY, ...\"";
    def->mode = comAdvanced;
    def->gui_type = GUIType::list_as_text;
    def->set_default_value(std::make_unique<ConfigOptionPoints>(std::initializer_list<Vec2d>{Vec2d(0, 0)}));

    for (const auto &[key, label] : {std::pair{"bed_custom_texture", "Bed custom texture"},
                                     std::pair{"bed_custom_model", "Bed custom model"}}) {
        def = &add(key, coString);
        def->label = label;
        def->mode = comAdvanced;
        def->gui_type = GUIType::list_as_text;
        def->set_default_value(std::make_unique<ConfigOptionString>(""));
    }

    def = &add("elefant_foot_compensation", coFloat);
    def->label = "Elephant foot compensation";
    def->category = "Quality";
    def->tooltip = "Shrink the initial layer on build plate to compensate for elephant foot effect";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("elefant_foot_compensation_layers", coInt);
    def->label = "Elephant foot compensation layers";
    def->category = "Quality";
    def->tooltip = "The number of layers on which the elephant foot compensation will be active. The first layer "
                   "will be shrunk by the elephant foot compensation value, then the next layers will be linearly "
                   "shrunk less, up to the layer indicated by this value.";
    def->sidetext = "layers";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("layer_height", coFloat);
    def->label = "Layer height";
    def->category = "Quality";
    def->tooltip = "Slicing height for each layer. Smaller layer height means more accurate and more printing time";
    def->sidetext = "mm";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.2));

    def = &add("printable_height", coFloat);
    def->label = "Printable height";
    def->tooltip = "Maximum printable height which is limited by mechanism of printer";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 214700;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(100.));

    def = &add("preferred_orientation", coFloat);
    def->label = "Preferred orientation";
    def->tooltip = "Automatically orient stls on the Z-axis upon initial import";
    def->sidetext = "°";
    def->min = -360;
    def->max = 360;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("preset_names", coStrings);
    def->label = "Printer preset names";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("uvl_use_printhost", coBool);
    host_field(*def, "Use 3rd-party print host",
               "Allow controlling UlvinLab's printer through 3rd party print hosts");
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("print_host", coString);
    host_field(*def, "Hostname, IP or URL",
               "The slicer can upload G-code files to a printer host. This field should contain the hostname, IP "
               "address or URL of the printer host instance. A print host behind a proxy with basic "
               "authentication enabled can be accessed by putting the user name and password into the URL in "
               "the following format: https://username:password@your-octopi-address/");

    def = &add("print_host_webui", coString);
    host_field(*def, "Device UI", "Specify the URL of your device user interface if it's not same as print_host");

    def = &add("printhost_apikey", coString);
    host_field(*def, "API Key / Password",
               "The slicer can upload G-code files to a printer host. This field should contain the API Key or "
               "the password required for authentication.");

    def = &add("printhost_port", coString);
    host_field(*def, "Printer", "Name of the printer");
    def->gui_type = GUIType::closed_list;

    def = &add("printhost_cafile", coString);
    host_field(*def, "HTTPS CA File",
               "Custom CA certificate file can be specified for HTTPS OctoPrint connections, in crt/pem format. "
               "If left blank, the default OS CA certificate repository is used.");

    def = &add("printhost_user", coString);
    host_field(*def, "User");

    def = &add("printhost_password", coString);
    host_field(*def, "Password");

    def = &add("printhost_ssl_ignore_revoke", coBool);
    host_field(*def, "Ignore HTTPS certificate revocation checks",
               "Ignore HTTPS certificate revocation checks in case of missing or offline distribution points. "
               "One may want to enable this option for self signed certificates if connection fails.");
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    // Added again: keeps its label, takes a tooltip, a new level and a later serial number.
    def = &add("preset_names", coStrings);
    def->tooltip = "Names of presets related to the physical printer";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("printhost_authorization_type", coEnum);
    host_field(*def, "Authorization Type");
    set_enum_keys<AuthorizationType>(*def, {"key", "user"}, {"API key", "HTTP digest"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<AuthorizationType>>(atKeyPassword));

    def = &add("preset_name", coString);
    def->set_default_value(std::make_unique<ConfigOptionString>(""));
}

} // namespace Zintra
