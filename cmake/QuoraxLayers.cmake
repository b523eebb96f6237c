# The layers of the program, lowest first. A library may include and link only its own folder
# and the folders before it; tests/layers checks the includes against this order.
set(QUORAX_LAYERS terminal platform session screen dropfile door alias tools)
