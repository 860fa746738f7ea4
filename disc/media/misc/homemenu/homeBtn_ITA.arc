Home-button menu layout (placeholder: the host menu draws its own)
