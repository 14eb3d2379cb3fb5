# SPDX-License-Identifier: MIT
# Included by the window's build: puts the application icon into the
# executable's resources as :/icons/tallywick.svg, the same file that is
# installed into the icon theme, so the window and the launcher show one icon.
qt_add_resources(tallywick "tallywick_icon"
    PREFIX "/icons"
    BASE "${CMAKE_CURRENT_LIST_DIR}"
    FILES "${CMAKE_CURRENT_LIST_DIR}/tallywick.svg")
