// Turns a form description into the form's components and properties.
#pragma once

#include "forms/form.h"
#include "forms/form_description.h"

namespace forms {

// Places and sizes stay within the window systems' 16-bit coordinates, so
// that no sum of them overflows on the way to the screen: the reader takes
// none beyond this bound, and the form checks it again after scaling.
inline constexpr int kMaxCoordinate = 32767;

// Reads the form's description and builds what it names: the form's
// properties, its panels, their properties and handlers, bound to the
// components and handlers the form publishes. Returns the form's name as
// written; throws DescriptionErrorException naming the file, line and token
// of a fault.
Token LoadDescription(TForm& form);

}  // namespace forms
