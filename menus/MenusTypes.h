#pragma once

namespace menus {

void RegisterMenusTypes();

}  // namespace menus
