# The layers of the program, lowest first. A library may include and link only its own folder
# and the folders before it; tests/layers checks the includes against this order. platform/ is
# itself four rooms under its root: the process, files, the caller's line, the sysop's view, then
# the bundle that ties them (platform/ itself).
set(QUORAX_LAYERS
    terminal
    platform/process
    platform/files
    platform/line
    platform/view
    platform
    session
    screen
    dropfile
    door
    alias
    tools)
