// The save handler.
#include "editor/my_home_page_state.h"

namespace tallywick {

void MyHomePageState::save()
{
    // Writing comes with the save module.
}

} // namespace tallywick
