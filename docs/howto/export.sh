quillbay export --output books.journal
hledger -f books.journal balance
quillbay check
