# The usage text names every command and its arguments.
vopack --help
