# SPDX-License-Identifier: MIT
# Views of the document that follow its changes.
target_sources(tallywick_core PRIVATE)
