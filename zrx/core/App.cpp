namespace zrx {}
