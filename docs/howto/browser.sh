quillbay chart groups --from 01/01/27 --to 12/31/27 --output groups.svg
quillbay overview --output books.html
