void vantrelPlaceholder() {}
