#pragma once

namespace MyClasses {

// Makes the toolkit's components known to templates by their class names ("MyUIButton", ...). Safe to
// call more than once.
void RegisterToolkitTypes();

}  // namespace MyClasses
