// Whether the painting of an object's model parts changed between two states
// of the object: the parts are paired in order and their stamps compared.
#pragma once

namespace Zintra {

class ModelObject;

bool support_painting_changed(const ModelObject &old_object, const ModelObject &new_object);
bool seam_painting_changed(const ModelObject &old_object, const ModelObject &new_object);
bool color_painting_changed(const ModelObject &old_object, const ModelObject &new_object);

} // namespace Zintra
